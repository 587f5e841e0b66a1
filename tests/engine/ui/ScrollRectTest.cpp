/*
 * Scrolls content behind a fixed viewport and checks the limits, first with a set content height
 * and then with one computed by a grid. The scroll offset lifts the content, so the tests compare
 * it with the content's top edge. When a grid sizes the content, the scroll limit depends on the
 * layout having run first.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

using namespace engine;

namespace {

// A 600 x 400 viewport at (100, 500) with content anchored to its top.
struct ScrollRectTest : ::testing::Test {
    Scene scene;
    SceneObject* view = nullptr;
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
    ScrollRectTest() {
        SceneObject* ui = scene.CreateObject("ui");
        ui->AddComponent<Canvas>();
        view = scene.CreateObject("view", ui);
        auto* vr = view->AddComponent<RectTransform>();
        vr->anchorMin = vr->anchorMax = vr->pivot = {0, 0};
        vr->anchoredPosition = {100, 500};
        vr->sizeDelta = {600, 400};
        scroll = view->AddComponent<ScrollRect>();
        content = scene.CreateObject("content", view)->AddComponent<RectTransform>();
        // Stretched across the viewport and hung from its top edge, so a change of height moves
        // only the bottom.
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        content->pivot = {0.5f, 1};
        content->sizeDelta = {0, 1000};
        scroll->content = content;
    }
    // The viewport's top is 500 + 400 = 900, so this returns 900 when nothing is scrolled.
    float ContentTop() const {
        return content->ReferenceRect().y + content->ReferenceRect().height;
    }
};

TEST_F(ScrollRectTest, ScrollingIsClampedToTheContentBeyondTheViewport) {
    // Content height less viewport height: 1000 - 400.
    EXPECT_FLOAT_EQ(scroll->MaxScroll(), 600);
    struct Step {
        float by, scroll;
    };
    // The steps add up: 250 + 1000 stops at 600, then 600 - 100 = 500, and -5000 stops at 0.
    const Step steps[] = {{250, 250}, {1000, 600}, {-100, 500}, {-5000, 0}};
    for (const Step& s : steps) {
        scroll->ScrollBy(s.by);
        EXPECT_FLOAT_EQ(scroll->scroll, s.scroll) << s.by;
        EXPECT_FLOAT_EQ(ContentTop(), 900 + s.scroll) << s.by;
    }
    content->sizeDelta.y = 300;  // shorter than the viewport: nothing to scroll
    EXPECT_FLOAT_EQ(scroll->MaxScroll(), 0);
}

TEST_F(ScrollRectTest, GridLayoutFillsRowsAndTheScrollFollowsItsHeight) {
    auto* grid = content->gameObject().AddComponent<GridLayout>();
    grid->cellSize = {100, 100};
    grid->spacing = {20, 20};
    grid->columns = 2;
    grid->paddingTop = 10;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 6; ++i)
        cells.push_back(
            scene.CreateObject("cell", &content->gameObject())->AddComponent<RectTransform>());
    cells[1]->gameObject().SetActive(false);  // skipped

    // Allowed for the content's first height of 1000, but too far once the grid has shrunk it.
    scroll->scroll = 400;
    scene.Frame(0.02);
    // 5 cells in 3 rows: 10 + 3 * 100 + 2 * 20 + 10.
    EXPECT_FLOAT_EQ(content->ReferenceRect().height, 360);
    // Less than the viewport now: the scroll was clamped back, so the content top is the
    // viewport's.
    scroll->Update();
    EXPECT_FLOAT_EQ(scroll->scroll, 0);
    EXPECT_FLOAT_EQ(ContentTop(), 900);
    // Grid of 220 px centred in 600: columns start at 100 + 190.
    EXPECT_EQ(cells[0]->ReferenceRect(), (Rect{290, 790, 100, 100}));
    // Cell 1 is inactive and leaves no gap, so cell 2 moves up into the second column: 290 + 100 +
    // 20.
    EXPECT_EQ(cells[2]->ReferenceRect(), (Rect{410, 790, 100, 100}));
    // The fifth visible cell starts the third row: 900 - 10 - 2 * 120 - 100 = 550.
    EXPECT_EQ(cells[5]->ReferenceRect(), (Rect{290, 550, 100, 100}));
}

}  // namespace
