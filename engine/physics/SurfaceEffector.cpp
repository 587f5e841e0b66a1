#include "engine/physics/SurfaceEffector.h"

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void SurfaceEffector::Awake() { PhysicsWorld::Of(scene()).EffectorAdded(); }

void SurfaceEffector::OnDestroy() {
    if (auto* w = scene().FindSystem<PhysicsWorld>()) w->EffectorRemoved();
}

}  // namespace engine
