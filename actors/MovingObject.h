#pragma once
// A level object's own motion: a launched projectile, a pushed block, a wall-runner or a turning
// wheel with a driving surface. An obstacle that references one starts it when the level starts.
#include <cstdint>

#include "engine/core/Scene.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/HingeJoint.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
class TypeRegistry;
}  // namespace engine

enum class MoveType : int32_t {
    None = 0,
    /// Launched once along the object's right axis.
    MoveTransform = 1,
    /// Turns every physics step and drives its surface effector.
    RotateConstant = 2,
    /// Pushed once along the up axis of the `force` object.
    AddForce = 3,
    /// Launched once along its right axis; slowed to a crawl whenever it moves against moveDirec.
    WallMove = 4,
};

class MovingObject : public engine::Behaviour {
public:
    /// Registers the fields that templates may set on this file's types, with their ranges
    /// and enumeration names.
    static void BindFields(engine::TypeRegistry& r);

    MoveType moveType = MoveType::MoveTransform;
    /// Taken from the same object on creation when the template leaves it empty.
    engine::Ref<engine::Body2D> rb;
    /// Launch speed (units/s), push force, or a bouncing pad's throw force.
    float forcePower = 300;
    /// Gravity scale given to the body when the motion starts.
    float gravityScl = 1;
    /// Its up axis is the push direction; required for MoveType::AddForce.
    engine::Ref<engine::SceneObject> force;
    /// Forward direction of a WallMove object (world space).
    engine::Vec2 moveDirec;
    /// Degrees per second for RotateConstant; negative turns clockwise.
    float rotateSpeed = -50;
    bool isStopByLine = false;
    engine::Ref<engine::SurfaceEffector> surfaceEffector;
    /// The rotation of RotateConstant is halted.
    bool isStop = false;

    void Awake() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision2D& collision) override;

    /// Starts the motion chosen by moveType.
    void AddForce();
    void ResetForce();
};

/// A spring pad: throws a "main" character that lands on it.
class Bungee : public MovingObject {
public:
    void OnCollisionEnter(const engine::Collision2D& collision) override;
};

/// Keeps the object below maxY and swaps its picture with the direction it moves in.
class LimitVelocity : public MovingObject {
public:
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Sprite spriteUp;
    engine::Sprite spriteDown;
    /// Highest world y the object may reach.
    float maxY = 0;
    /// Vertical velocity (units/s) above which spriteUp shows.
    float minY = 0;

    void Update() override;
};

/// Turns at 50 degrees per second counter-clockwise from creation on, whatever the level does.
class RotatingObject : public engine::Behaviour {
public:
    void FixedUpdate() override;
};
