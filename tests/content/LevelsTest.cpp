// The shipped levels: each is fair (a careless line fails it), and a level is drawn where it
// should be, pixels and all.
#include <cstdlib>

#include <gtest/gtest.h>

#include "actors/MainObjController.h"
#include "app/GameSession.h"
#include "app/Stroke.h"
#include "engine/core/FrameRate.h"
#include "engine/render/Camera.h"
#include "engine/render/Offscreen.h"
#include "engine/ui/Canvas.h"
#include "flow/GameController.h"
#include "flow/Level.h"
#include "flow/LevelManager.h"

namespace {

// Takes an index from 0, while OpenLevel counts from 1, so index 0 opens level 1. A level that
// does not open is reported here and returned as null, so each caller asserts before using it.
std::unique_ptr<GameSession> StartLevel(int index, int w = 1080, int h = 1920) {
    SessionOptions o;
    o.quietLog = true;
    o.screenWidth = w;
    o.screenHeight = h;
    std::string why;
    auto s = GameSession::OpenLevel(o, index + 1, &why);
    EXPECT_NE(s, nullptr) << why;
    return s;
}

TEST(LevelsTest, CarelessLineInAnEmptyCornerFailsEveryLevel) {
    int count = 0;
    {
        // The count is read while a session is open; the inner scope closes that session before
        // the loop opens its own.
        auto probe = StartLevel(0);
        ASSERT_NE(probe, nullptr);
        count = LevelManager::Instance()->countLevel();
    }
    ASSERT_GE(count, 3);
    for (int i = 0; i < count; ++i) {
        auto s = StartLevel(i);
        ASSERT_NE(s, nullptr);
        int maxTime = LevelManager::Instance()->curLevel()->maxTimeCount;
        Stroke careless;
        // Nine points half a unit apart, from x = -18 to x = -14.
        for (int k = 0; k <= 8; ++k) careless.points.push_back({-18.0f + 0.5f * k, -32.0f});
        PlayStroke(*s, careless);
        const auto& attempts = GameController::Instance()->attempts().records();
        // Gives the level four seconds beyond its own limit, and stops at the first verdict: a
        // maxTimeCount of 10 allows 14 seconds of frames.
        for (int f = 0; f < (maxTime + 4) * engine::kFrameRate && attempts.empty(); ++f)
            s->Frame();
        ASSERT_FALSE(attempts.empty()) << "level " << i + 1 << " was never judged";
        EXPECT_EQ(attempts.front().result, AttemptResult::Lost)
            << "level " << i + 1 << " is won by a careless line";
    }
}

TEST(LevelsTest, LevelCharacterAndLineAreDrawnWhereTheyAre) {
    // The last argument 0 keeps a driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    const int w = 540, h = 960;
    auto s = StartLevel(0, w, h);
    ASSERT_NE(s, nullptr);
    Stroke stroke;
    stroke.points = {{-12, 0}, {-11, 0.5f}, {-10, 1}, {-9, 1.5f}, {-8, 2}, {-7, 2.5f}};
    PlayStroke(*s, stroke, /*release=*/false);
    // The interface is switched off so that no panel or button covers the sampled points.
    for (auto* c : s->scene().FindObjectsOfType<engine::Canvas>()) c->gameObject().SetActive(false);
    auto off = engine::Offscreen::Create(w, h);
    ASSERT_NE(off, nullptr);
    ASSERT_TRUE(off->Render(s->scene()));
    auto* cam = engine::Camera::main();
    // Takes a world point to its pixel. This works because the session's screen and the offscreen
    // picture have the same size, w by h.
    auto px = [&](engine::Vec2 world) {
        engine::Vec3 p = cam->WorldToScreenPoint({world.x, world.y, 0});
        return off->PixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    auto* level = LevelManager::Instance()->curLevel();
    auto hero = level->lstMainObj().front()->transform().position().xy();
    engine::Color body = px(hero + engine::Vec2{0, -1.0f});  // below the eyes: the yellow body
    EXPECT_GT(body.r, 0.85f);
    EXPECT_GT(body.g, 0.6f);
    EXPECT_LT(body.b, 0.5f);
    // Halfway between the stroke's points (-10, 1) and (-9, 1.5), so it tests the line drawn
    // between points and not just a point.
    engine::Color ink = px({-9.5f, 1.25f});  // on the stroke
    EXPECT_LT(ink.r + ink.g + ink.b, 0.9f);
    engine::Color grass = px({8, -20.4f});  // the ground's grass top
    EXPECT_GT(grass.g, grass.r);
    EXPECT_GT(grass.g, grass.b);
    engine::Color paper = px({12, 25});  // empty sky: the paper background
    EXPECT_GT(paper.r + paper.g + paper.b, 2.4f);
    // At the same x the stroke is at y = 1.25, so this is 2.75 units above it.
    engine::Color off_line = px({-9.5f, 4.0f});  // a little above the stroke
    EXPECT_GT(off_line.r + off_line.g + off_line.b, 2.2f);
}

}  // namespace
