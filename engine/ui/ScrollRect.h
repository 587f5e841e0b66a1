#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RectTransform;

/// A vertical scrolling viewport: dragging inside it moves `content` up and down, clamped so
/// the content stays in view. Children of `content` are clipped to this object's rectangle.
/// At scroll 0 the content's top edge sits on the viewport's top edge; scroll moves it up.
/// The content's own scale is taken as 1.
class ScrollRect : public Graphic {
public:
    ScrollRect() { raycastTarget = true; }
    Ref<RectTransform> content;
    /// Reference pixels scrolled from the top, 0..MaxScroll().
    float scroll = 0;
    /// Positive values move the content up (a drag upwards); clamped; places the content.
    void ScrollBy(float referencePixels);
    /// How far the content can scroll: its height beyond the viewport's, never negative.
    float MaxScroll() const;
    /// Reference pixels one notch of the mouse wheel scrolls.
    static constexpr float kWheelStep = 120;
    /// Keeps the content placed when its size or `scroll` changed; the mouse wheel over the
    /// viewport scrolls it.
    void Update() override;
};

/// Places the active children of its object in a grid, left to right, top to bottom: cells of
/// cellSize, the grid centred horizontally, paddingTop above the first row and as much below
/// the last one.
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
