#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiInput.h"

using namespace engine;

namespace {

// What the play area sees of the pointer.
struct GameProbe : Behaviour {
    int downs = 0, ups = 0, heldFrames = 0;
    void Update() override {
        const Input& in = scene().input();
        downs += in.GetMouseButtonDown();
        ups += in.GetMouseButtonUp();
        heldFrames += in.GetMouseButton();
    }
};

// A 540 x 960 window: half the reference screen, so one window pixel is two reference pixels.
struct UiInputTest : ::testing::Test {
    Scene scene;
    UiRouter& router = UiRouter::Install(scene);
    GameProbe* game = scene.CreateObject("game")->AddComponent<GameProbe>();
    SceneObject* ui = nullptr;
    int clicks = 0;

    UiInputTest() {
        scene.input().screenWidth = 540;
        scene.input().screenHeight = 960;
        ui = MakeCanvas(0);
    }
    SceneObject* MakeCanvas(int order) {
        SceneObject* c = scene.CreateObject("canvas");
        c->AddComponent<Canvas>()->sortingOrder = order;
        return c;
    }
    // A rectangle in reference pixels, bottom-left corner at (x, y).
    SceneObject* Box(SceneObject* parent, float x, float y, float w, float h) {
        SceneObject* o = scene.CreateObject("box", parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {x, y};
        rt->sizeDelta = {w, h};
        return o;
    }
    Button* MakeButton(SceneObject* parent, float x, float y, float w, float h,
                       int* counter = nullptr) {
        auto* b = Box(parent, x, y, w, h)->AddComponent<Button>();
        int* c = counter ? counter : &clicks;
        b->AddListener([c] { ++*c; });
        return b;
    }
    // Pointer steps in window pixels, one frame each.
    void Pointer(bool down, float x, float y) {
        scene.input().SetRawPointer(down, {x, y});
        scene.Frame(1.0 / 60);
    }
};

TEST_F(UiInputTest, PressOnAButtonIsTheUisAndClicksOnRelease) {
    Button* b = MakeButton(ui, 100, 100, 200, 100);  // window pixels 50..150 x 50..100
    scene.Frame(1.0 / 60);
    Pointer(true, 60, 60);
    EXPECT_TRUE(scene.input().pressClaimedByUi());
    EXPECT_TRUE(b->pressed);
    Pointer(true, 70, 70);
    Pointer(false, 70, 70);
    EXPECT_FALSE(b->pressed);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(game->downs + game->ups + game->heldFrames, 0);

    Pointer(true, 300, 600);  // empty area: the game's
    Pointer(false, 300, 600);
    EXPECT_EQ(game->downs, 1);
    EXPECT_EQ(game->ups, 1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiInputTest, ReleaseOffTheButtonDoesNotClick) {
    Button* b = MakeButton(ui, 100, 100, 200, 100);
    Pointer(true, 60, 60);
    Pointer(true, 400, 400);
    EXPECT_FALSE(b->pressed);        // shown pressed only while over it
    EXPECT_EQ(game->heldFrames, 0);  // a UI press stays the UI's when it leaves the button
    Pointer(false, 400, 400);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(game->ups, 0);

    Pointer(true, 60, 60);  // off and back on: still a click
    Pointer(true, 400, 400);
    Pointer(true, 61, 61);
    EXPECT_TRUE(b->pressed);
    Pointer(false, 61, 61);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiInputTest, NonInteractableButtonTakesThePressButDoesNotClick) {
    Button* b = MakeButton(ui, 100, 100, 200, 100);
    b->interactable = false;
    Pointer(true, 60, 60);
    EXPECT_FALSE(b->pressed);
    Pointer(false, 60, 60);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(game->downs, 0);
}

TEST_F(UiInputTest, TopmostTargetWins) {
    int under = 0, over = 0, topCanvas = 0;
    MakeButton(ui, 0, 0, 400, 400, &under);
    Button* later = MakeButton(ui, 0, 0, 400, 400, &over);  // later sibling: on top
    Pointer(true, 10, 10);
    Pointer(false, 10, 10);
    EXPECT_EQ(under, 0);
    EXPECT_EQ(over, 1);

    later->gameObject().SetActive(false);  // inactive targets take nothing
    Pointer(true, 10, 10);
    Pointer(false, 10, 10);
    EXPECT_EQ(under, 1);

    // A canvas with a higher sorting order is on top even when made first... or later.
    SceneObject* popup = MakeCanvas(10);
    MakeButton(popup, 0, 0, 400, 400, &topCanvas);
    SceneObject* low = MakeCanvas(-1);
    MakeButton(low, 0, 0, 400, 400);
    Pointer(true, 10, 10);
    Pointer(false, 10, 10);
    EXPECT_EQ(topCanvas, 1);

    // An image blocks only as a raycast target: a full-screen blocker swallows the press.
    auto* blocker = Box(popup, 0, 0, 1080, 1920)->AddComponent<Image>();
    Pointer(true, 10, 10);
    Pointer(false, 10, 10);
    EXPECT_EQ(topCanvas, 2);
    blocker->raycastTarget = true;
    Pointer(true, 10, 10);
    Pointer(false, 10, 10);
    Pointer(true, 500, 900);
    Pointer(false, 500, 900);
    EXPECT_EQ(topCanvas, 2);
    EXPECT_EQ(game->downs, 0);
}

TEST_F(UiInputTest, DraggingAScrollRectScrollsAndCancelsTheButtonUnderIt) {
    SceneObject* view = Box(ui, 0, 800, 1080, 400);  // window y 400..600
    auto* scroll = view->AddComponent<ScrollRect>();
    auto* content = scene.CreateObject("content", view)->AddComponent<RectTransform>();
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    content->sizeDelta = {0, 1400};
    scroll->content = content;
    scroll->ScrollBy(0);
    // In the content, 100 below its top: reference y 1000..1100 (window 500..550).
    Button* item = MakeButton(&content->gameObject(), 0, 1200, 200, 100);
    // Further down, out of view: the content is clipped to the viewport.
    MakeButton(&content->gameObject(), 0, 500, 200, 100);
    ASSERT_FLOAT_EQ(content->ReferenceRect().y, -200);

    Pointer(true, 50, 520);  // a short wobble still clicks
    Pointer(true, 50, 525);
    EXPECT_FLOAT_EQ(scroll->scroll, 10);
    Pointer(false, 50, 525);
    EXPECT_EQ(clicks, 1);

    Pointer(true, 50, 520);
    Pointer(true, 50, 540);
    Pointer(true, 50, 570);  // 100 reference pixels up: a scroll, not a click
    EXPECT_FALSE(item->pressed);
    EXPECT_EQ(router.pressButton(), nullptr);
    EXPECT_FLOAT_EQ(scroll->scroll, 110);
    Pointer(false, 50, 570);
    EXPECT_EQ(clicks, 1);

    // The hidden item is now at window y 205..255, below the viewport: it takes nothing.
    Pointer(true, 50, 230);
    Pointer(false, 50, 230);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(game->downs, 1);
}

TEST_F(UiInputTest, InstallingTwiceKeepsOneRouter) {
    EXPECT_EQ(&UiRouter::Install(scene), &router);
}

}  // namespace
