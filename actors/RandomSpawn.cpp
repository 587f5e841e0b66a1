/*
 * Builds copies of one object under this one at a fixed interval. Enabling makes the first copy at
 * once, and LoopSpawn reschedules itself until countSpawn is reached. Disabling cancels the
 * pending step, resets the count and destroys the copies listed in explosionLst.
 */
#include "actors/RandomSpawn.h"

#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/render/RenderRegistration.h"

void RandomSpawn::Awake() {
    RegisterInvokable("LoopSpawn", [this] { LoopSpawn(); });
}

void RandomSpawn::OnEnable() {
    if (startSpawn) return;
    startSpawn = true;
    LoopSpawn();
    startSpawn = false;
}

void RandomSpawn::LoopSpawn() {
    PlayAnimExplo();
    ++explosionIndex;
    // Tested after the copy is made: a countSpawn of 3 gives steps at 0, 0.8 and 1.6 s, and 0
    // still gives one.
    if (explosionIndex < countSpawn) Invoke("LoopSpawn", kInterval);
}

void RandomSpawn::PlayAnimExplo() {
    if (!explosions) return;
    // The copy takes the original's local pose, relative to this object.
    engine::SceneObject* copy = engine::Templates::Instantiate(scene(), *explosions, &gameObject());
    if (!copy) return;
    copy->SetActive(true);
    explosionLst.emplace_back(copy);
}

void RandomSpawn::OnDisable() {
    CancelInvoke();
    explosionIndex = 0;
    for (auto& copy : explosionLst)
        if (copy) scene().Destroy(copy.get());
}

void RandomSpawn::BindFields(engine::TypeRegistry& r) {
    r.Register<RandomSpawn>("RandomSpawn")
        .Field("countSpawn", &RandomSpawn::countSpawn)
        .Field("explosions", &RandomSpawn::explosions);
}
