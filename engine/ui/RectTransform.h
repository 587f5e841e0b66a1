#pragma once
// Layout of a UI object inside its parent's rectangle, in reference-screen pixels
// (ReferenceScreen.h), origin bottom-left, y up. The Canvas at the root of a UI tree scales it to
// the window.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// Like the usual UI toolkits: the anchors mark fractions of the parent's rectangle, the
/// anchored position places the pivot relative to the anchors' pivot point, and sizeDelta is
/// the size beyond the distance between the anchors. The object's local scale (and that of
/// its UI parents) scales the rectangle about its pivot; rotation, z and mirroring are not
/// applied. An object with a Canvas covers the whole reference screen.
class RectTransform : public Behaviour {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};
    /// Covers the whole window, bars beside or above the reference screen included, instead of
    /// its place in the layout: for layers that dim or block everything behind them. Its
    /// children are still laid out in its reference rectangle.
    bool fillScreen = false;

    /// The rectangle in reference pixels, from the parents' layout up to the nearest Canvas
    /// (the reference screen when there is none).
    Rect ReferenceRect() const;
    /// The rectangle in window pixels (origin bottom-left); the whole window with fillScreen.
    Rect ScreenRect() const;
    /// Whether a window pixel (origin bottom-left) lies on the rectangle, edges included.
    bool Contains(Vec2 screenPoint) const;

    /// While a layout pass is open, each rectangle is laid out once and remembered: nothing
    /// may move until it closes. The renderer opens one around drawing a frame.
    static void BeginLayoutPass();
    static void EndLayoutPass();

private:
    friend struct RectTransformPass;
    // What the open pass laid this rectangle out as, while `pass` is its number.
    mutable uint64_t pass_ = 0;
    mutable Rect placedRect_{};
    mutable Vec2 placedScale_{1, 1};
};

}  // namespace engine
