/*
 * Switches a belt's surface on or off by comparing its gear's z angle with the one stored at the
 * previous check; Start stores the first angle.
 */
#include "actors/Conveyor.h"

#include <cmath>

#include "drawing/DrawController.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/render/RenderRegistration.h"
#include "flow/GameController.h"

void Conveyor::Start() {
    if (gear1) oldEulerAngles = gear1->transform().eulerAngles();
}

void Conveyor::Update() {
    if (!DrawController::Instance()->drawed || GameController::Instance()->finish()) return;
    if (!gear1) return;
    engine::Vec3 now = gear1->transform().eulerAngles();
    // A turn from 10.0 to 10.4 degrees stops the belt, and one from 10.0 to 10.6 runs it.
    if (conveyorEffect)
        conveyorEffect->setEnabled(std::fabs(oldEulerAngles.z - now.z) >= kMinTurnDegrees);
    // Stored after a small turn too, so slow turning does not add up to the threshold over several
    // frames.
    oldEulerAngles = now;
}

void Conveyor::BindFields(engine::TypeRegistry& r) {
    r.Register<Conveyor>("Conveyor")
        .Field("gear1", &Conveyor::gear1)
        .Field("conveyorEffect", &Conveyor::conveyorEffect);
}
