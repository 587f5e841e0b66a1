#include <gtest/gtest.h>

#include "drawing/CameraController.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

namespace {

TEST(CameraController, FitsTheReferenceWidthOnNarrowScreens) {
    struct Case {
        int width, height;
        float size;
    };
    const Case cases[] = {
        {1080, 1920, 35.73f},                        // reference shape: k = 0.95
        {1536, 2048, 35.73f},                        // tablet: k = 0.7125
        {1080, 2340, 41.37f}, {1080, 2400, 42.43f},  // k = 1.1875
        {1920, 1080, 35.73f},                        // landscape
        {1026, 1920, 35.73f},                        // the narrowest shape the fit leaves alone
    };
    engine::Scene scene;
    auto* cam = scene.CreateObject("cam")->AddComponent<engine::Camera>();
    auto* fit = scene.CreateObject("fit")->AddComponent<CameraController>();
    fit->cam = cam;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        scene.input().screenWidth = c.width;
        scene.input().screenHeight = c.height;
        scene.Frame(0.02);  // a change takes effect in the next frame
        EXPECT_NEAR(cam->orthographicSize, c.size, 0.01f);
        // Every screen shows at least the smallest view, and the narrowest one no more.
        float halfWidth = cam->orthographicSize * static_cast<float>(c.width) / c.height;
        EXPECT_GE(halfWidth + 0.01f, fit->SmallestHalfView().x);
        EXPECT_GE(cam->orthographicSize + 0.01f, fit->SmallestHalfView().y);
        if (c.width == 1026) {
            EXPECT_NEAR(halfWidth, fit->SmallestHalfView().x, 0.01f);
        }
    }
}

TEST(CameraController, LeavesTheCameraAloneWithoutAScreen) {
    engine::Scene scene;
    auto* cam = scene.CreateObject("cam")->AddComponent<engine::Camera>();
    scene.CreateObject("fit")->AddComponent<CameraController>()->cam = cam;
    scene.input().screenWidth = 1080;
    scene.input().screenHeight = 0;  // a minimised window
    scene.Frame(0.02);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 5.0f);
}

}  // namespace
