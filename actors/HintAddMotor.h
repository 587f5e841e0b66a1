#pragma once
// Starts a hinge's motor once a body tagged "obstacle" has left this object: it stopped touching
// it and its centre has gone past the end of this object's box. A body that only hops off on a
// bump comes back down over the box, so the motor stays off.
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/HingeJoint.h"

namespace engine {
class TypeRegistry;
}  // namespace engine

class HintAddMotor : public engine::Behaviour {
public:
    /// Registers the fields that templates may set on this file's types, with their ranges
    /// and enumeration names.
    static void BindFields(engine::TypeRegistry& r);

    /// The joint whose motor starts; its speed and torque come from the template.
    engine::Ref<engine::HingeJoint> hingeJoint2D;

    void OnCollisionEnter(const engine::Collision2D& collision) override;
    void OnCollisionExit(const engine::Collision2D& collision) override;
    void FixedUpdate() override;

private:
    /// Whether the object's centre lies beside this object's box, beyond one of its ends (along
    /// the box's own x axis). Without a box every body that stops touching has left.
    bool HasLeft(const engine::SceneObject& body) const;

    std::vector<engine::Ref<engine::SceneObject>> airborne_;  // obstacles no longer touching
};
