/*
 * Checks where rectangles land, first in reference pixels within their parents and then in window
 * pixels through the canvas. The fixture sets up a half-scale window with one canvas, and its Add
 * helper hangs rectangles under the canvas or under each other. Layout is read back after fields,
 * scale or window size change, without running a frame in between. The last test lets an Image
 * resize its own rectangle from sprite dimensions.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

struct RectTransformTest : ::testing::Test {
    Scene scene;
    SceneObject* canvas = nullptr;
    RectTransformTest() {
        scene.input().screenWidth = 540;
        scene.input().screenHeight = 960;
        canvas = scene.CreateObject("ui");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();  // ignored: a canvas covers the reference screen
    }
    // Anchors and pivot are fractions of the parent and of the rectangle itself; position and size
    // are in reference pixels. A null parent is not handled here.
    RectTransform* Add(SceneObject* parent, Vec2 amin, Vec2 amax, Vec2 pivot, Vec2 pos, Vec2 size) {
        auto* rt = scene.CreateObject("r", parent)->AddComponent<RectTransform>();
        rt->anchorMin = amin;
        rt->anchorMax = amax;
        rt->pivot = pivot;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return rt;
    }
};

TEST_F(RectTransformTest, AnchorsPivotAndSizeLayOutInTheParent) {
    struct Case {
        const char* what;
        Vec2 amin, amax, pivot, pos, size;
        Rect expected;
    };
    // The size is the anchor span times the parent's size plus sizeDelta, and the pivot sits at
    // the anchor plus the position. For "right pivot" the anchor is (1080, 960), the pivot point
    // (1060, 1060), and the corner (1060 - 300, 1060 - 30) = (760, 1030). With stretched anchors a
    // negative size is a margin: 1080 - 40 = 1040.
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 100},
         {490, 910, 100, 100}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-40, -40},
         {20, 20, 1040, 1880}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {200, 100}, {10, 1810, 200, 100}},
        {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 150}, {0, 30, 1080, 150}},
        {"right pivot",
         {1, 0.5f},
         {1, 0.5f},
         {1, 0.5f},
         {-20, 100},
         {300, 60},
         {760, 1030, 300, 60}},
    };
    for (const Case& c : cases) {
        RectTransform* rt = Add(canvas, c.amin, c.amax, c.pivot, c.pos, c.size);
        EXPECT_EQ(rt->ReferenceRect(), c.expected) << c.what;
    }
    EXPECT_EQ(canvas->GetComponent<RectTransform>()->ReferenceRect(), (Rect{0, 0, 1080, 1920}));
}

TEST_F(RectTransformTest, NestedAndScaledRectanglesFollowTheirParents) {
    RectTransform* panel = Add(canvas, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 400});
    // Anchored and pivoted at the panel's top right (500, 500), so its corner is 50 less on both
    // axes.
    RectTransform* corner = Add(&panel->gameObject(), {1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50});
    RectTransform* fill = Add(&panel->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    EXPECT_EQ(corner->ReferenceRect(), (Rect{450, 450, 50, 50}));
    EXPECT_EQ(fill->ReferenceRect(), (Rect{100, 100, 400, 400}));

    // Scaling the panel about its pivot (bottom-left) scales its children with it.
    panel->transform().setLocalScale({2, 2});
    EXPECT_EQ(panel->ReferenceRect(), (Rect{100, 100, 800, 800}));
    // The doubled panel now ends at 900, and the child's own size doubles as well: 900 - 100 =
    // 800.
    EXPECT_EQ(corner->ReferenceRect(), (Rect{800, 800, 100, 100}));
}

TEST_F(RectTransformTest, ScreenRectScalesIntoTheCentredCanvas) {
    RectTransform* rt = Add(canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    // The reference rectangle (490, 910, 100, 100) at scale 0.5, with no bars to shift it.
    EXPECT_EQ(rt->ScreenRect(), (Rect{245, 455, 50, 50}));
    // Both extreme corners count as inside; the two misses below are one pixel beyond the left and
    // top edges.
    EXPECT_TRUE(rt->Contains({245, 455}));
    EXPECT_TRUE(rt->Contains({295, 505}));
    EXPECT_FALSE(rt->Contains({244, 480}));
    EXPECT_FALSE(rt->Contains({270, 506}));
    scene.input().screenWidth = 1080;  // wider window: same scale, shifted right
    // The reference screen still takes 540 of the 1080 pixels, so the left bar is 270 wide and 245
    // + 270 = 515.
    EXPECT_EQ(rt->ScreenRect(), (Rect{515, 455, 50, 50}));
}

// A dimming layer covers a landscape window edge to edge, bars included, while what sits on it
// stays in the centred reference screen.
TEST_F(RectTransformTest, FillScreenCoversTheWholeWindow) {
    scene.input().screenWidth = 1920;
    scene.input().screenHeight = 1080;  // scale 0.5625: the reference screen is x 656.25..1263.75
    RectTransform* dim = Add(canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform* onIt =
        Add(&dim->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {160, 160});
    EXPECT_EQ(dim->ScreenRect(), (Rect{656.25f, 0, 607.5f, 1080}));
    dim->fillScreen = true;
    EXPECT_EQ(dim->ScreenRect(), (Rect{0, 0, 1920, 1080}));
    // Both points are in the side bars, which the plain stretched rectangle did not reach, so hit
    // testing has to use the widened rectangle too.
    EXPECT_TRUE(dim->Contains({2, 540}));
    EXPECT_TRUE(dim->Contains({1918, 1078}));
    // Still sized by the canvas scale, 160 * 0.5625 = 90, and centred on (960, 540).
    EXPECT_EQ(onIt->ScreenRect(), (Rect{915, 495, 90, 90}));
}

TEST_F(RectTransformTest, SetNativeSizeTakesTheSpritePixels) {
    RectTransform* rt = Add(canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* image = rt->gameObject().AddComponent<Image>();
    image->SetNativeSize();  // no sprite: unchanged
    EXPECT_EQ(rt->ReferenceRect(), (Rect{0, 0, 1080, 1920}));
    auto asset = std::make_shared<SpriteAsset>();
    asset->pixelWidth = 300;
    asset->pixelHeight = 120;
    image->sprite = asset;
    image->SetNativeSize();
    // With stretched anchors the sprite size would be added to the parent's 1080 x 1920, so they
    // have to collapse. The centre pivot then sits on the parent's corner, which puts half the
    // sprite below and left of it.
    EXPECT_EQ(rt->ReferenceRect(), (Rect{-150, -60, 300, 120}));  // the anchors collapsed to (0, 0)
}

}  // namespace
