#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RectTransform;

/// A vertical scrolling viewport: dragging inside it moves `content` up and down, clamped so
/// the content stays in view. Children of `content` are clipped to this object's rectangle.
class ScrollRect : public Graphic {
public:
    ScrollRect() { raycastTarget = true; }
    Ref<RectTransform> content;
    /// Reference pixels scrolled from the top.
    float scroll = 0;
    void ScrollBy(float referencePixels);
    float MaxScroll() const;
};

/// Places the active children of its object in a grid, left to right, top to bottom.
class GridLayout : public Behaviour {
public:
    Vec2 cellSize{200, 200};
    Vec2 spacing{20, 20};
    int columns = 4;
    float paddingTop = 20;
    /// Lays out now, and sizes this object's RectTransform to fit its rows.
    void Layout();
    void Update() override { Layout(); }
};

}  // namespace engine
