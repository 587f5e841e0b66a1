/*
 * Renders a scene to a PNG file and reads it back, then checks that an impossible size and an
 * unwritable path give a null or false result and one log line each.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Offscreen.h"
#include "engine/render/SdlHandles.h"
#include "tests/engine/render/TempContent.h"

using namespace engine;

namespace {

TEST(OffscreenTest, WritesAPngOfTheSceneAndLeavesItsScreenSizeAlone) {
    engine::testing::TempContent dir;
    Scene scene;
    scene.CreateObject("cam")->AddComponent<Camera>()->backgroundColor = {0, 0, 1, 1};
    std::string path = (dir.root() / "shot.png").string();
    ASSERT_TRUE(Offscreen::RenderToPng(scene, 60, 90, path));
    // The picture is 60 pixels wide, yet the scene still has its own screen width afterwards.
    EXPECT_EQ(scene.input().screenWidth, 1080);
    SurfacePtr png(IMG_Load(path.c_str()));
    ASSERT_TRUE(png) << IMG_GetError();
    EXPECT_EQ(png->w, 60);
    EXPECT_EQ(png->h, 90);
    Uint8 r, g, b;
    // Reads the first pixel; with nothing but a camera in the scene it shows the background
    // colour.
    SDL_GetRGB(*static_cast<Uint32*>(png->pixels), png->format, &r, &g, &b);
    EXPECT_EQ(b, 255);
    EXPECT_EQ(r, 0);
}

TEST(OffscreenTest, FailuresAreLoggedNotFatal) {
    Log::Capture log;
    Log::SetQuiet(true);
    EXPECT_EQ(Offscreen::Create(0, 10), nullptr);
    Scene scene;
    EXPECT_FALSE(Offscreen::RenderToPng(scene, 10, 10, "/nonexistent-dir/x.png"));
    Log::SetQuiet(false);
    auto lines = log.texts();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "offscreen: a picture needs a positive size, got 0x10");
    // Searching back from position 0 can match only at the start, so this compares the prefix and
    // leaves the reason after it open.
    EXPECT_EQ(lines[1].rfind("offscreen: cannot write /nonexistent-dir/x.png: ", 0), 0u)
        << lines[1];
}

}  // namespace
