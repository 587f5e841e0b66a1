#pragma once
// Value types of the physics layer.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Collider;
class Body2D;
class SceneObject;

enum class BodyType { Dynamic = 0, Kinematic = 1, Static = 2 };

/// Friction and bounciness, shared by every body and collider that points at it. Whoever
/// changes the numbers of a material in use calls MarkChanged(): colliders take them up at the
/// next step.
struct PhysicsMaterial2D {
    std::string name;
    float friction = 0.4f;
    float bounciness = 0.0f;

    static void MarkChanged();
    /// Counts MarkChanged calls, for every material of every scene.
    static uint64_t changes();
};
using PhysicsMaterialRef = std::shared_ptr<PhysicsMaterial2D>;

/// Bits of Body2D::constraints.
enum RigidbodyConstraints : int {
    kFreezeNone = 0,
    kFreezePositionX = 1,
    kFreezePositionY = 2,
    kFreezeRotation = 4,
    kFreezePosition = 3,
    kFreezeAll = 7,
};

/// What a contact event tells a behaviour: everything about the *other* side, plus its own.
struct Collision2D {
    Ref<Collider> collider;       // the other collider
    Ref<Body2D> rigidbody;        // the other collider's body (empty for an implicit static one)
    Ref<SceneObject> gameObject;  // the other body's object, else the other collider's object
    Ref<Collider> otherCollider;  // this side's collider
    Vec2 normal;                  // from this side towards the other, world space
    Vec2 relativeVelocity;        // other minus this, world units per second
};

}  // namespace engine
