/*
 * Checks which camera counts as the main one and how a camera maps between screen pixels and world
 * units. The screen size comes from the scene's input, and the camera's rect, given in fractions
 * of the screen, selects the part it draws to. orthographicSize is half the world height shown in
 * that part, so the scale is the viewport's pixel height divided by twice the size.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

struct CameraTest : ::testing::Test {
    Scene scene;
    Camera* Make(const char* name) { return scene.CreateObject(name)->AddComponent<Camera>(); }
};

TEST_F(CameraTest, MainPrefersTheTaggedCameraThenTheFirstActiveOne) {
    Camera* a = Make("a");
    Camera* b = Make("b");
    EXPECT_EQ(Camera::main(), a);
    b->gameObject().setTag("MainCamera");
    EXPECT_EQ(Camera::main(), b);
    b->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), a);
    a->setEnabled(false);
    // Neither camera counts now: b's object is inactive and a is disabled.
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, PointsMapThroughTheViewportBothWays) {
    scene.input().screenWidth = 1000;
    scene.input().screenHeight = 2000;
    Camera* cam = Make("cam");
    cam->transform().setPosition({3, -2, -10});
    cam->orthographicSize = 5;
    cam->rect = {0.5f, 0, 0.5f, 0.5f};  // the lower right quarter: 500 x 1000 pixels
    EXPECT_EQ(cam->pixelRect(), (Rect{500, 0, 500, 1000}));
    // 10 units of height over 1000 pixels is 100 pixels per unit, so 500 pixels of width show 5
    // units.
    EXPECT_FLOAT_EQ(cam->worldWidth(), 5);

    struct Case {
        Vec2 screen, world;
    };
    const Case cases[] = {
        {{750, 500}, {3, -2}},      // viewport centre: the camera's position
        {{850, 700}, {4, 0}},       // 100 pixels per unit
        {{500, 0}, {0.5f, -7}},     // viewport corner
        {{1000, 1000}, {5.5f, 3}},  // opposite corner
    };
    for (const Case& c : cases) {
        // The z given is the distance from the camera: 10 in front of z = -10 is the world plane z
        // = 0.
        Vec3 w = cam->ScreenToWorldPoint({c.screen.x, c.screen.y, 10});
        EXPECT_NEAR(w.x, c.world.x, 1e-4) << c.screen.x << "," << c.screen.y;
        EXPECT_NEAR(w.y, c.world.y, 1e-4) << c.screen.x << "," << c.screen.y;
        EXPECT_NEAR(w.z, 0, 1e-4);
        Vec3 s = cam->WorldToScreenPoint({c.world.x, c.world.y, 0});
        EXPECT_NEAR(s.x, c.screen.x, 1e-3);
        EXPECT_NEAR(s.y, c.screen.y, 1e-3);
        EXPECT_NEAR(s.z, 10, 1e-4);
    }
}

TEST_F(CameraTest, ViewportOutsideTheScreenIsClipped) {
    scene.input().screenWidth = 400;
    scene.input().screenHeight = 800;
    Camera* cam = Make("cam");
    cam->rect = {-0.5f, 0.25f, 1, 1};
    // Across, -0.5 to 0.5 is cut to 0 to 0.5, or 200 of 400 pixels; up, 0.25 to 1.25 is cut to
    // 0.25 to 1, or 600 of 800.
    EXPECT_EQ(cam->pixelRect(), (Rect{0, 200, 200, 600}));
    // The visible height stays 2 * size over the clipped rectangle.
    EXPECT_FLOAT_EQ(cam->worldWidth(), 2 * 5 * 200.0f / 600.0f);
}

}  // namespace
