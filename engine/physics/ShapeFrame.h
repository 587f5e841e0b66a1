#pragma once
// Where a collider's shapes sit in its body's frame.
#include "engine/core/Math.h"

namespace engine {

class SceneObject;

/// The collider object's pose relative to the body's object, and its world scale. Computed from
/// local transforms only, so that a body moving in the world never makes it look changed.
struct ShapeFrame {
    Vec2 translation{};  // collider object origin in body space
    float radians = 0;   // collider object rotation relative to the body
    Vec2 scale{1, 1};    // collider object's world (lossy) scale
    bool operator==(const ShapeFrame&) const = default;

    /// Maps a point of the collider object's space into body space.
    Vec2 Map(Vec2 p) const;
    /// The largest absolute scale, for round things (circles, radii).
    float MaxScale() const;

    /// `collider` seen from `bodyObject`, which must be `collider` or one of its ancestors;
    /// false when it is neither.
    static bool Between(const SceneObject& collider, const SceneObject& bodyObject,
                        ShapeFrame& out);
};

}  // namespace engine
