#pragma once
// Starts a hinge's motor once a body tagged "obstacle" stops touching this object.
#include "engine/core/Scene.h"
#include "engine/physics/HingeJoint.h"

class HintAddMotor : public engine::Behaviour {
public:
    /// The joint whose motor starts; its speed and torque come from the template.
    engine::Ref<engine::HingeJoint> hingeJoint2D;

    void OnCollisionExit(const engine::Collision2D& collision) override;
};
