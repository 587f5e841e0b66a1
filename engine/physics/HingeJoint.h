#pragma once
// A revolute joint between this object's body and a connected body (or the world).
//
// The joint is made in Start (or, when a body is missing then, before the first step in which
// both exist), released in OnDisable/OnDestroy, and lost for good when either body is destroyed.
// Anchors and limits are read when the joint is made; limits are also refreshed every step.
#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/SurfaceEffector.h"

class b2RevoluteJoint;

namespace engine {

class PhysicsWorld;

class HingeJoint : public Behaviour {
public:
    struct Motor {
        /// Degrees per second; positive turns this body clockwise relative to the connected
        /// body (or the world), and makes jointAngle grow.
        float motorSpeed = 0;
        float maxMotorTorque = 10000;
    };
    ~HingeJoint() override;

    /// Empty: the joint holds the body to the world at the anchor.
    Ref<Body2D> connectedBody;
    /// Anchor in this body's local space (object space, so it scales).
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
    float lowerAngle = 0, upperAngle = 0;  // degrees, on jointAngle
    /// Current joint angle, degrees: the connected body's (or world's) turn relative to this
    /// body since the joint was made, counter-clockwise positive. 0 without a joint.
    float jointAngle() const;
    /// Whether the Box2D joint exists now.
    bool connected() const { return joint_ != nullptr; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    /// Makes the joint when both bodies exist; false while one is missing.
    bool Create();
    void Release();
    /// Box2D destroyed the joint with one of its bodies.
    void OnJointLost();
    void PreStep();
    bool useMotor_ = false;
    Motor motor_;
    b2RevoluteJoint* joint_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    bool startRan_ = false;
    bool lost_ = false;
    bool registered_ = false;
};

}  // namespace engine
