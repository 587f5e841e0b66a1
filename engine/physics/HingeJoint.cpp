/*
 * Ties a Box2D revolute joint to the component's life. Start and OnEnable register the hinge with
 * the world and try Create; PreStep tries again while there is no joint, and otherwise brings the
 * limits up to date. OnDisable and the destructor release the joint before unregistering. Motor
 * setters store the value first, so it holds with or without a joint.
 */
#include "engine/physics/HingeJoint.h"

#include <algorithm>

#include <box2d/b2_body.h>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_world.h>

#include "engine/core/Scene.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

HingeJoint::~HingeJoint() {
    Release();
    if (registered_) world_->RemoveHinge(this);
}

void HingeJoint::Start() {
    startRan_ = true;
    world_ = &PhysicsWorld::Of(scene());
    if (!registered_) {
        world_->AddHinge(this);
        registered_ = true;
    }
    Create();
}

// Before Start has run this does nothing, so the first Create waits for Start. Later enables go
// through Start again, because OnDisable dropped both joint and registration.
void HingeJoint::OnEnable() {
    if (startRan_) Start();
}

void HingeJoint::OnDisable() {
    Release();
    if (registered_) {
        world_->RemoveHinge(this);
        registered_ = false;
    }
}

void HingeJoint::OnDestroy() { OnDisable(); }

bool HingeJoint::Create() {
    // True here means there is nothing left to make, even for a lost or disabled hinge.
    if (joint_ || lost_ || !isActiveAndEnabled()) return true;
    Body2D* own = GetComponent<Body2D>();
    Body2D* other = connectedBody.get();
    if (!own || other == own) return false;
    b2Body* a = own->EnsureBody();
    own->SyncFromTransform();
    b2Body* b = world_->GroundBody();
    if (other) {
        b = other->EnsureBody();
        other->SyncFromTransform();
    }

    // Box2D bodies carry no scale, so it goes into the anchor: anchor (0.5, 0) at scale 2 becomes
    // (1, 0).
    Vec2 s = own->transform().lossyScale();
    b2Vec2 localA(anchor.x * s.x, anchor.y * s.y);
    b2Vec2 worldAnchor = a->GetWorldPoint(localA);
    if (autoConfigureConnectedAnchor) {
        if (other) {
            Vec3 l = other->transform().InverseTransformPoint({worldAnchor.x, worldAnchor.y, 0});
            connectedAnchor = {l.x, l.y};
        } else {
            connectedAnchor = {worldAnchor.x, worldAnchor.y};
        }
    }
    b2Vec2 localB(connectedAnchor.x, connectedAnchor.y);
    if (other) {
        Vec2 cs = other->transform().lossyScale();
        localB.Set(connectedAnchor.x * cs.x, connectedAnchor.y * cs.y);
    }

    // This body is Box2D's body A: the motor drives B's spin relative to A.
    b2RevoluteJointDef def;
    def.bodyA = a;
    def.bodyB = b;
    def.localAnchorA = localA;
    def.localAnchorB = localB;
    // Makes the present pose angle zero: with A at 10 degrees and B at 40 the reference is 30. A
    // joint remade after a disable therefore counts from zero again.
    def.referenceAngle = b->GetAngle() - a->GetAngle();
    def.enableLimit = useLimits;
    // Box2D needs lower <= upper, so limits given as 30 and -10 become -10 to 30.
    def.lowerAngle = std::min(lowerAngle, upperAngle) * kDeg2Rad;
    def.upperAngle = std::max(lowerAngle, upperAngle) * kDeg2Rad;
    def.enableMotor = useMotor_;
    def.motorSpeed = motor_.motorSpeed * kDeg2Rad;
    def.maxMotorTorque = motor_.maxMotorTorque;
    def.collideConnected = false;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    joint_ = static_cast<b2RevoluteJoint*>(world_->world().CreateJoint(&def));
    return true;
}

void HingeJoint::Release() {
    if (!joint_) return;
    world_->world().DestroyJoint(joint_);
    joint_ = nullptr;
}

// Box2D frees the joint itself here, so the pointer is only dropped; lost_ then makes every later
// Create return early.
void HingeJoint::OnJointLost() {
    joint_ = nullptr;
    lost_ = true;
}

void HingeJoint::PreStep() {
    if (!joint_) {
        Create();
        return;
    }
    if (joint_->IsLimitEnabled() != useLimits) joint_->EnableLimit(useLimits);
    float lo = std::min(lowerAngle, upperAngle) * kDeg2Rad;
    float hi = std::max(lowerAngle, upperAngle) * kDeg2Rad;
    if (joint_->GetLowerLimit() != lo || joint_->GetUpperLimit() != hi) joint_->SetLimits(lo, hi);
}

void HingeJoint::setUseMotor(bool on) {
    useMotor_ = on;
    if (joint_) joint_->EnableMotor(on);
}

void HingeJoint::setMotor(Motor m) {
    motor_ = m;
    if (!joint_) return;
    joint_->SetMotorSpeed(m.motorSpeed * kDeg2Rad);
    joint_->SetMaxMotorTorque(m.maxMotorTorque);
}

float HingeJoint::jointAngle() const { return joint_ ? joint_->GetJointAngle() * kRad2Deg : 0.0f; }

}  // namespace engine
