/*
 * Keeps scrolled content and grid cells in place by deriving their positions from the current
 * rectangles on each Update. ScrollRect clamps its offset, measures where the content's top edge
 * is and shifts it by the difference; GridLayout places its cells, then resizes its own rectangle
 * to fit them. Both read back rectangles they change, so they must run while no layout pass is
 * open, or they would see remembered values.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float ScrollRect::MaxScroll() const {
    const auto* view = GetComponent<RectTransform>();
    const RectTransform* c = content.get();
    if (!view || !c) return 0;
    return std::max(0.0f, c->ReferenceRect().height - view->ReferenceRect().height);
}

void ScrollRect::ScrollBy(float referencePixels) {
    scroll = std::clamp(scroll + referencePixels, 0.0f, MaxScroll());
    const auto* view = GetComponent<RectTransform>();
    RectTransform* c = content.get();
    if (!view || !c) return;
    Rect v = view->ReferenceRect();
    Rect r = c->ReferenceRect();
    // Content top at 820, viewport top at 800 and scroll 50 give a shift of +30; once in place the
    // shift is 0.
    c->anchoredPosition.y += (v.y + v.height + scroll) - (r.y + r.height);
}

void ScrollRect::Update() {
    const Input& in = scene().input();
    const auto* view = GetComponent<RectTransform>();
    // The wheel turned away from the user shows what is above.
    if (in.wheel() != 0 && view && view->Contains(in.rawPosition()))
        ScrollBy(-in.wheel() * kWheelStep);
    else
        ScrollBy(0);
}

void GridLayout::Layout() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    std::vector<RectTransform*> cells;
    for (SceneObject* child : transform().children())
        if (child->activeSelf())
            if (auto* c = child->GetComponent<RectTransform>()) cells.push_back(c);
    int cols = std::max(1, columns);
    float width = rt->ReferenceRect().width;
    float gridWidth =
        static_cast<float>(cols) * cellSize.x + static_cast<float>(cols - 1) * spacing.x;
    float left = (width - gridWidth) / 2;
    for (size_t i = 0; i < cells.size(); ++i) {
        auto col = static_cast<float>(static_cast<int>(i) % cols);
        auto row = static_cast<float>(static_cast<int>(i) / cols);
        RectTransform* c = cells[i];
        c->anchorMin = c->anchorMax = {0, 1};
        c->pivot = {0.5f, 0.5f};
        c->sizeDelta = cellSize;
        // With the default sizes and left at 20, index 5 is column 1, row 1: x = 20 + 220 + 100 =
        // 340 and y = -340.
        c->anchoredPosition = {left + col * (cellSize.x + spacing.x) + cellSize.x / 2,
                               -(paddingTop + row * (cellSize.y + spacing.y) + cellSize.y / 2)};
    }
    int rows = (static_cast<int>(cells.size()) + cols - 1) / cols;
    float height = 2 * paddingTop + static_cast<float>(rows) * cellSize.y +
                   static_cast<float>(std::max(0, rows - 1)) * spacing.y;
    // Adds the shortfall instead of assigning the height, since sizeDelta is only the part beyond
    // the anchors' distance.
    rt->sizeDelta.y += height - rt->ReferenceRect().height;
}

}  // namespace engine
