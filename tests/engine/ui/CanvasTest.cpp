/*
 * Checks how a canvas fits its 1080 x 1920 reference screen into windows of other shapes, and in
 * which order several canvases are drawn.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"

using namespace engine;

namespace {

TEST(CanvasTest, ReferenceScreenFitsTheWindowAndIsCentred) {
    struct Case {
        int w, h;
        float scale;
        Rect screen;
    };
    // The scale is the smaller of w / 1080 and h / 1920. For 1080 x 960 that is min(1, 0.5), so
    // the screen is 540 wide and starts at (1080 - 540) / 2 = 270. A zero width gives scale 0 and
    // an empty rectangle.
    const Case cases[] = {
        {1080, 1920, 1, {0, 0, 1080, 1920}},   {540, 960, 0.5f, {0, 0, 540, 960}},
        {1080, 960, 0.5f, {270, 0, 540, 960}},  // wide: bars left and right
        {1080, 2400, 1, {0, 240, 1080, 1920}},  // tall: bars top and bottom
        {0, 960, 0, {0, 480, 0, 0}},
    };
    for (const Case& c : cases) {
        Scene scene;
        scene.input().screenWidth = c.w;
        scene.input().screenHeight = c.h;
        auto* canvas = scene.CreateObject("ui")->AddComponent<Canvas>();
        EXPECT_FLOAT_EQ(canvas->ScaleFactor(), c.scale) << c.w << "x" << c.h;
        EXPECT_EQ(canvas->ScreenRect(), c.screen) << c.w << "x" << c.h;
    }
}

TEST(CanvasTest, DrawOrderIsSortingOrderThenCreation) {
    Scene scene;
    auto* a = scene.CreateObject("a")->AddComponent<Canvas>();
    auto* b = scene.CreateObject("b")->AddComponent<Canvas>();
    auto* c = scene.CreateObject("c")->AddComponent<Canvas>();
    auto* hidden = scene.CreateObject("d")->AddComponent<Canvas>();
    a->sortingOrder = 5;
    hidden->setEnabled(false);
    // The first canvas made comes last because of its order 5; the disabled one is left out.
    EXPECT_EQ(Canvas::InDrawOrder(scene), (std::vector<Canvas*>{b, c, a}));
}

}  // namespace
