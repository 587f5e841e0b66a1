/*
 * Keeps a list of obstacles that have stopped touching this object and starts the hinge's motor
 * when one of them is past the end of the box. A collision exit adds a body, a new contact takes
 * it off again, and the physics step tests those still listed.
 */
#include "actors/HintAddMotor.h"

#include <algorithm>
#include <cmath>

#include "engine/content/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/render/RenderRegistration.h"
#include "flow/Tags.h"

namespace {

bool IsObstacle(const engine::Collision2D& collision) {
    engine::SceneObject* other = collision.gameObject.get();
    return other && other->CompareTag(kObstacleTag);
}

}  // namespace

void HintAddMotor::OnCollisionEnter(const engine::Collision2D& collision) {
    if (!IsObstacle(collision)) return;
    auto back = std::remove(airborne_.begin(), airborne_.end(), collision.gameObject);
    airborne_.erase(back, airborne_.end());
}

void HintAddMotor::OnCollisionExit(const engine::Collision2D& collision) {
    if (!IsObstacle(collision)) return;
    if (std::find(airborne_.begin(), airborne_.end(), collision.gameObject) == airborne_.end())
        airborne_.push_back(collision.gameObject);
}

void HintAddMotor::FixedUpdate() {
    // Nothing here switches the motor off; a seesaw level's reset does.
    if (!hingeJoint2D || airborne_.empty()) return;
    // One departed body is enough; empty references are skipped.
    for (const auto& body : airborne_)
        if (body && HasLeft(*body)) {
            hingeJoint2D->setUseMotor(true);
            // Emptied so that the same departure does not switch the motor on again after a reset
            // has stopped it.
            airborne_.clear();
            return;
        }
}

bool HintAddMotor::HasLeft(const engine::SceneObject& body) const {
    const auto* box = gameObject().GetComponent<engine::BoxCollider>();
    if (!box) return true;
    engine::Vec3 local = transform().InverseTransformPoint(body.transform().position());
    // Measured in this object's own space, so its tilt does not matter: with offset 0 and width 4,
    // a centre at x = 2.1 has left and one at 2.0 has not, whatever its height.
    return std::fabs(local.x - box->offset().x) > box->size().x * 0.5f;
}

void HintAddMotor::BindFields(engine::TypeRegistry& r) {
    r.Register<HintAddMotor>("HintAddMotor").Field("hingeJoint2D", &HintAddMotor::hingeJoint2D);
}
