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
    /// Repeats the picture as squares of the short side along the long one instead of stretching
    /// (ground and thorns along x, pillars along y).
    bool tiled = false;
};

}  // namespace engine
