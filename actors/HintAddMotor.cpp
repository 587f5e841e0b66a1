#include "actors/HintAddMotor.h"

void HintAddMotor::OnCollisionExit(const engine::Collision2D& collision) {
    engine::SceneObject* other = collision.gameObject.get();
    // Nothing here switches the motor off; a seesaw level's reset does.
    if (other && other->CompareTag("obstacle") && hingeJoint2D) hingeJoint2D->setUseMotor(true);
}
