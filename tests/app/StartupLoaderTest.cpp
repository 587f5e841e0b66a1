/*
 * Runs the startup loader on a session's scene against a made-up clock, and checks when the
 * loading bar appears, that the clips are preloaded and that the first frame has no sprites left
 * to make. The fixture puts in an audio backend that counts preloads and takes it out again at the
 * end. Load wires the loader's hooks to one offscreen picture, which the tests then inspect, and
 * notes the bar's fill at each show. A test picks a slow or a fast start by how far the clock
 * moves per reading.
 */
#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "app/StartupLoader.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/render/Offscreen.h"
#include "screens/LoadingBar.h"

namespace {

// Counts the clips decoded ahead of their first play.
struct PreloadCounter : engine::NullAudioBackend {
    int preloaded = 0;
    void Preload(const engine::AudioClip&) override { ++preloaded; }
};

struct StartupLoaderTest : ::testing::Test {
    GameSession session{Options()};
    std::unique_ptr<engine::Offscreen> picture = engine::Offscreen::Create(270, 480);
    // Borrowed: the constructor hands the owning pointer to AudioBackend, so this must not be used
    // once the destructor has replaced the backend.
    PreloadCounter* audio = nullptr;
    std::vector<float> progress;  // as each shown frame had it
    StartupLoaderTest() {
        auto backend = std::make_unique<PreloadCounter>();
        audio = backend.get();
        engine::AudioBackend::SetCurrent(std::move(backend));
    }
    ~StartupLoaderTest() override { engine::AudioBackend::SetCurrent(nullptr); }
    static SessionOptions Options() {
        SessionOptions o;
        o.quietLog = true;
        return o;
    }
    LoadingBar* Bar() {
        // Also called after a load, when LoadingPanel is inactive, so the search has to reach
        // inactive objects.
        return session.scene().FindByName("LoadingPanel")->GetComponentInChildren<LoadingBar>(true);
    }
    bool Load(double secondsPerStep, bool prepare = false) {
        double clock = 0;
        StartupLoader::Hooks hooks;
        // Time passes only when it is read: a step of 0.1 gives 0.1, 0.2, 0.3, and a step of 0
        // makes the whole load take no time. The hooks hold references to locals, so they are good
        // only during Run.
        hooks.now = [&clock, secondsPerStep] { return clock += secondsPerStep; };
        hooks.draw = [this](int n) { return picture->RenderPartly(session.scene(), n); };
        if (prepare) hooks.prepare = [this](int n) { return picture->Prepare(session.scene(), n); };
        hooks.show = [this] {
            EXPECT_TRUE(Bar()->isActiveAndEnabled());
            progress.push_back(Fill());
            return true;
        };
        return StartupLoader::Run(session.scene(), hooks);
    }
    float Fill() {
        return session.scene()
            .FindByName("BarFill")
            ->GetComponent<engine::RectTransform>()
            ->anchorMax.x;
    }
};

TEST_F(StartupLoaderTest, ASlowStartShowsTheBarUntilEverythingIsReady) {
    ASSERT_TRUE(session.ok() && picture) << session.error();
    EXPECT_TRUE(Load(0.1));
    // With fewer than two shown frames the sorted check below would pass without comparing
    // anything.
    ASSERT_GE(progress.size(), 2u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_LT(progress.front(), 1.0f);  // shown while work is left
    EXPECT_FALSE(session.scene().FindByName("LoadingPanel")->activeSelf());
    EXPECT_TRUE(Bar()->IsFinished());
    EXPECT_EQ(audio->preloaded, static_cast<int>(engine::AudioClips::Loaded().size()));
    // Rules out a match of 0 with 0 when no clips are loaded.
    EXPECT_GT(audio->preloaded, 0);
    // Nothing is left to rasterise for the first frame.
    EXPECT_EQ(picture->RenderPartly(session.scene(), 0), 0);
}

TEST_F(StartupLoaderTest, AFastStartNeverShowsIt) {
    ASSERT_TRUE(session.ok() && picture) << session.error();
    EXPECT_FALSE(Load(0));
    EXPECT_TRUE(progress.empty());
    EXPECT_FALSE(session.scene().FindByName("LoadingPanel")->activeSelf());
}

// Sprites made side by side before the first frame, without drawing, are the ones that frame
// draws: it makes none itself and looks the same as one drawn the plain way.
TEST_F(StartupLoaderTest, SpritesPreparedAheadAreTheOnesTheFirstFrameDraws) {
    ASSERT_TRUE(session.ok() && picture) << session.error();
    EXPECT_FALSE(Load(0, true));
    ASSERT_TRUE(picture->Render(session.scene()));
    EXPECT_EQ(picture->lastRasters(), 0);
    auto plain = engine::Offscreen::Create(picture->width(), picture->height());
    ASSERT_TRUE(plain && plain->Render(session.scene()));
    // A fresh picture has to make its sprites itself, which proves that the 0 above comes from
    // preparing and not from a scene without sprites.
    EXPECT_GT(plain->lastRasters(), 0);
    int differing = 0;
    // Every third pixel both ways: 90 by 160 samples of the 270 by 480 picture.
    for (int y = 0; y < picture->height(); y += 3)
        for (int x = 0; x < picture->width(); x += 3)
            if (!(picture->PixelAt(x, y) == plain->PixelAt(x, y))) ++differing;
    EXPECT_EQ(differing, 0);
}

}  // namespace
