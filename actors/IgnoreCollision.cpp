/*
 * Exempts one pair of colliders from contact at Start, if both are set.
 */
#include "actors/IgnoreCollision.h"

#include "engine/physics/PhysicsWorld.h"

void IgnoreCollision::Start() {
    if (col1 && col2) engine::PhysicsWorld::Of(scene()).IgnoreCollision(col1.get(), col2.get());
}
