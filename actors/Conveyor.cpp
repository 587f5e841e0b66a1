/*
 * Switches the belt on or off by comparing the gear's angle with the one stored at the last check.
 */
#include "actors/Conveyor.h"

#include <cmath>

#include "drawing/DrawController.h"
#include "flow/GameController.h"

void Conveyor::Start() {
    if (gear1) oldEulerAngles = gear1->transform().eulerAngles();
}

void Conveyor::Update() {
    if (!DrawController::Instance()->drawed || GameController::Instance()->finish()) return;
    if (!gear1) return;
    engine::Vec3 now = gear1->transform().eulerAngles();
    // From 10.0 to 10.6 degrees the belt runs; from 10.0 to 10.3 it stops.
    if (conveyorEffect)
        conveyorEffect->setEnabled(std::fabs(oldEulerAngles.z - now.z) >= kMinTurnDegrees);
    oldEulerAngles = now;
}
