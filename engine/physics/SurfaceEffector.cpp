/*
 * Reports the effector's arrival and departure to the physics world and, while its speed is not 0,
 * wakes the bodies touching its colliders.
 */
#include "engine/physics/SurfaceEffector.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void SurfaceEffector::Awake() { PhysicsWorld::Of(scene()).EffectorAdded(); }

void SurfaceEffector::FixedUpdate() {
    if (speed == 0) return;
    // A body that fell asleep while the surface stood still would never feel it run again.
    gameObject().ForEachComponent<Collider>([](Collider& c) {
        for (b2Fixture* f : c.fixtures()) {
            for (b2ContactEdge* e = f->GetBody()->GetContactList(); e; e = e->next) {
                b2Contact* contact = e->contact;
                // The list belongs to the whole body and includes pairs whose boxes merely
                // overlap, so both touch and fixture are checked.
                if (contact->IsTouching() &&
                    (contact->GetFixtureA() == f || contact->GetFixtureB() == f))
                    e->other->SetAwake(true);
            }
        }
    });
}

void SurfaceEffector::OnDestroy() {
    // Looks the world up without requiring one to exist.
    if (auto* w = scene().FindSystem<PhysicsWorld>()) w->EffectorRemoved();
}

}  // namespace engine
