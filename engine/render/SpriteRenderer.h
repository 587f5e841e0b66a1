#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

/// Draws a sprite centred on its object, `size` world units before the object's scale.
class SpriteRenderer : public Behaviour {
public:
    Sprite sprite;
    Color color = Color::White();
    Vec2 size{1, 1};
    int sortingOrder = 0;
    bool flipX = false;
    /// Repeats the picture along x every `size.y` units instead of stretching (ground, thorns).
    bool tiled = false;
};

}  // namespace engine
