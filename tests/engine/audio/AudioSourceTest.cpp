/*
 * Plays clips through an AudioSource in a real Scene, while a NullAudioBackend stands in for the
 * sound device and records voices, plays and one-shots. The fixture makes that backend current
 * before it creates the source, and scene.Frame then moves playback on and carries volume and mute
 * to the voice. The tests compare the source's own state with what the backend recorded, and the
 * last one exchanges the backend during playback.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

AudioClip Clip(const char* name, float length) {
    auto c = std::make_shared<AudioClipAsset>();
    c->name = name;
    c->length = length;
    return c;
}

struct AudioSourceTest : ::testing::Test {
    // AudioBackend owns the object after SetCurrent; this pointer only observes it and dangles
    // once another backend is set.
    NullAudioBackend* backend = nullptr;
    Scene scene;
    AudioSource* source = nullptr;
    AudioSourceTest() {
        auto b = std::make_unique<NullAudioBackend>();
        backend = b.get();
        AudioBackend::SetCurrent(std::move(b));
        source = scene.CreateObject("speaker")->AddComponent<AudioSource>();
    }
    // The body runs before the members are destroyed, so the scene's sources go away when no
    // backend is current.
    ~AudioSourceTest() override { AudioBackend::SetCurrent(nullptr); }
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest frame count, so 3.3 gives 33 frames even if the product
        // falls just short of 33.
        for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) scene.Frame(0.1);
    }
};

TEST_F(AudioSourceTest, ClipPlaysForItsLengthInUnscaledTimeAndLoopsForever) {
    source->clip = Clip("Click", 1.0f);
    scene.time().timeScale = 0;  // a paused game still hears its sounds end
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    Run(0.5);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 1e-4);
    // With the 0.5 before, this makes 1.1 seconds, just past the clip's length.
    Run(0.6);
    EXPECT_FALSE(source->isPlaying());

    source->clip = Clip("Home_sound", 1.0f);
    source->loop = true;
    source->Play();
    Run(3.3);
    EXPECT_TRUE(source->isPlaying());
    // 3.3 seconds of a one-second loop leave 0.3. Wrapping round is not a new play, so the count
    // below is 2.
    EXPECT_NEAR(source->time(), 0.3f, 1e-3);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(backend->playCount(), 2);
}

TEST_F(AudioSourceTest, VolumeAndMuteReachThePlayingVoice) {
    source->clip = Clip("Home_sound", 10);
    source->loop = true;
    source->volume = 0.8f;
    source->Play();
    scene.Frame(0.1);
    source->mute = true;
    scene.Frame(0.1);
    ASSERT_EQ(backend->voices().size(), 1u);
    const NullAudioBackend::Voice* v = &backend->voices().begin()->second;
    EXPECT_EQ(v->volume, 0);
    EXPECT_TRUE(source->isPlaying());  // muted, still running
    source->mute = false;
    source->volume = 0.3f;
    scene.Frame(0.1);
    EXPECT_FLOAT_EQ(v->volume, 0.3f);

    source->PlayOneShot(Clip("Win", 1), 0.5f);
    source->PlayOneShot(nullptr);
    EXPECT_EQ(source->oneShotCount(), 1);
    EXPECT_EQ(source->lastOneShot(), "Win");
    ASSERT_EQ(backend->oneShots().size(), 1u);
    // The one-shot's own volume multiplies the source's: 0.5 * 0.3 = 0.15.
    EXPECT_FLOAT_EQ(backend->oneShots()[0].volume, 0.15f);
}

TEST_F(AudioSourceTest, PlayOnAwakeFollowsActivationAndANewBackendTakesOverPlayingClips) {
    SceneObject* obj = scene.CreateObject("music");
    obj->SetActive(false);
    auto* music = obj->AddComponent<AudioSource>();
    music->clip = Clip("Home_sound", 5);
    music->loop = true;
    music->playOnAwake = true;
    EXPECT_FALSE(music->isPlaying());
    obj->SetActive(true);
    EXPECT_TRUE(music->isPlaying());
    obj->SetActive(false);
    EXPECT_FALSE(music->isPlaying());
    obj->SetActive(true);
    EXPECT_TRUE(music->isPlaying());

    source->clip = Clip("Click", 5);
    source->Play();
    source->Stop();  // stopped before the swap: stays stopped
    Run(1.0);

    // A sound device that opens late: the music carries on in it, at the time it had reached;
    // the old back end is gone, so nothing is stopped there.
    auto late = std::make_unique<NullAudioBackend>();
    NullAudioBackend* device = late.get();
    AudioBackend::SetCurrent(std::move(late));
    backend = nullptr;
    EXPECT_TRUE(music->isPlaying());
    scene.Frame(0.1);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(device->playCount(), 1);
    // The frame that hands the music over starts it at the 1.0 reached in the old backend and does
    // not add its own 0.1.
    EXPECT_NEAR(music->time(), 1.0f, 1e-3);
    music->Stop();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_TRUE(device->voices().empty());
}

}  // namespace
