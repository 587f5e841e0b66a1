/*
 * Plays a list of animated explosions as a timed series. Enabling the object plays the first at
 * once; each step then schedules the next by the name registered in Awake, until the list runs
 * out. Disabling cancels the pending step, rewinds the index and hides the explosions, ready for
 * another run.
 */
#include "actors/RandomExplosion.h"

#include "engine/content/TypeRegistry.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/platform/Random.h"
#include "engine/render/RenderRegistration.h"
#include "screens/SoundController.h"

void RandomExplosion::Awake() {
    RegisterInvokable("LoopAnim", [this] { LoopAnim(); });
}

void RandomExplosion::OnEnable() {
    // Ignores an enable that arrives while the first step is still running, which would otherwise
    // advance the series twice.
    if (startAnim) return;
    startAnim = true;
    LoopAnim();
    startAnim = false;
}

void RandomExplosion::LoopAnim() {
    if (explosionIndex >= static_cast<int>(explosions.size())) return;
    SoundController::Instance()->PlaySound("Boom");
    PlayAnimExplo(explosionIndex);
    ++explosionIndex;
    // The last step schedules nothing: three explosions play at 0, 0.2 and 0.4 s.
    if (explosionIndex < static_cast<int>(explosions.size())) Invoke("LoopAnim", kInterval);
}

void RandomExplosion::PlayAnimExplo(int i) {
    engine::Random& random = engine::Random::Default();
    float dx = random.Range(-fixedPos, fixedPos);
    float dy = random.Range(-fixedPos, fixedPos);
    engine::Animator* explosion = explosions[static_cast<size_t>(i)].get();
    // An empty slot still takes its turn, with the sound and the wait.
    if (!explosion) return;
    explosion->gameObject().SetActive(true);
    engine::Vec3 p = explosion->transform().position();
    explosion->transform().setPosition({p.x + dx, p.y + dy, p.z});
    explosion->Play(clip);
}

void RandomExplosion::OnDisable() {
    CancelInvoke();
    explosionIndex = 0;
    for (auto& explosion : explosions)
        if (explosion) explosion->gameObject().SetActive(false);
}

void RandomExplosion::BindFields(engine::TypeRegistry& r) {
    r.Register<RandomExplosion>("RandomExplosion")
        .Field("clip", &RandomExplosion::clip)
        .Field("explosions", &RandomExplosion::explosions)
        .Field("fixedPos", &RandomExplosion::fixedPos);
}
