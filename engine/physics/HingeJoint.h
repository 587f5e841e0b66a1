#pragma once
// A revolute joint between this object's body and a connected body (or the world).
#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

class b2RevoluteJoint;

namespace engine {

class HingeJoint : public Behaviour {
public:
    struct Motor {
        float motorSpeed = 0;       // degrees per second
        float maxMotorTorque = 10000;
    };
    ~HingeJoint() override;

    /// Empty: the joint holds the body to the world at the anchor.
    Ref<Body2D> connectedBody;
    /// Anchor in this body's local space.
    Vec2 anchor{};
    /// Anchor in the connected body's local space, or world space without one.
    Vec2 connectedAnchor{};
    /// When set, connectedAnchor is computed from anchor when the joint is made.
    bool autoConfigureConnectedAnchor = true;

    bool useMotor() const { return useMotor_; }
    void setUseMotor(bool on);
    Motor motor() const { return motor_; }
    void setMotor(Motor m);
    bool useLimits = false;
    float lowerAngle = 0, upperAngle = 0;  // degrees
    /// Current joint angle, degrees.
    float jointAngle() const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Create();
    void Release();
    bool useMotor_ = false;
    Motor motor_;
    b2RevoluteJoint* joint_ = nullptr;
};

/// Drives bodies that touch this object's colliders along the surface at `speed`
/// (units per second, along the collider's right direction), through contact tangent speed.
class SurfaceEffector : public Behaviour {
public:
    float speed = 0;
    /// Friction of the driven contact (how strongly bodies are carried).
    float forceScale = 1;
};

}  // namespace engine
