#pragma once
// Layout of a UI object inside its parent's rectangle, in reference-screen pixels (1080 x 1920),
// origin bottom-left, y up. The Canvas at the root of a UI tree scales it to the window.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RectTransform : public Behaviour {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};

    /// The rectangle in reference pixels, from the parents' layout.
    Rect ReferenceRect() const;
    /// The rectangle in window pixels (origin bottom-left).
    Rect ScreenRect() const;
    bool Contains(Vec2 screenPoint) const;
};

}  // namespace engine
