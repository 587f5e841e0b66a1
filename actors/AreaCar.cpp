#include "actors/AreaCar.h"

#include "actors/MainObjController.h"
#include "engine/physics/Collider.h"

void AreaCar::OnTriggerEnter(engine::Collider& other) {
    // Only a character on the entering collider's own object.
    if (auto* character = other.gameObject().GetComponent<MainObjController>()) character->Die();
}
