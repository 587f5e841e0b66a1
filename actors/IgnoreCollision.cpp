/*
 * Tells the physics world of its scene, once at the start, to let a pair of colliders pass through
 * each other.
 */
#include "actors/IgnoreCollision.h"

#include "engine/content/TypeRegistry.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderRegistration.h"

void IgnoreCollision::Start() {
    // Both colliders must be set; with one left empty nothing is registered.
    if (col1 && col2) engine::PhysicsWorld::Of(scene()).IgnoreCollision(col1.get(), col2.get());
}

void IgnoreCollision::BindFields(engine::TypeRegistry& r) {
    r.Register<IgnoreCollision>("IgnoreCollision")
        .Field("col1", &IgnoreCollision::col1)
        .Field("col2", &IgnoreCollision::col2);
}
