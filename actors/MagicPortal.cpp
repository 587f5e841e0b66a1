/*
 * Moves what enters a portal's trigger to the destination and throws it out from rest. The two
 * trigger handlers differ in whom they accept and whose up axis gives the direction of the throw.
 * Both then hand over to the shared Teleport, which does the move, the push, the effect and the
 * sound.
 */
#include "actors/MagicPortal.h"

#include "actors/MainObjController.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/platform/Log.h"
#include "engine/render/RenderRegistration.h"
#include "flow/Tags.h"
#include "flow/TweenControl.h"
#include "screens/SoundController.h"

namespace {
constexpr float kEffectSeconds = 0.5f;
}  // namespace

void portal::Teleport(engine::SceneObject& object, engine::Body2D& body,
                      const engine::SceneObject& destination, engine::Vec2 force,
                      const engine::Ref<engine::SceneObject>& effect) {
    object.transform().setPosition(destination.transform().position());
    // Cleared before the push, so the exit speed does not depend on the speed at entry: a force of
    // 500 over one step of 0.02 s gives a mass of 2 a speed of 5 units per second.
    body.setVelocity({0, 0});
    body.AddForce(force);
    if (effect) {
        effect->SetActive(true);
        // Each use hides the effect half a second later; an earlier use's call may hide it first.
        TweenControl::GetInstance()->DelayCall(effect.get(), kEffectSeconds, [effect] {
            // The call holds its own reference and tests it again, since the effect may be gone
            // half a second later.
            if (effect) effect->SetActive(false);
        });
    }
    SoundController::Instance()->PlaySound("Jumping_sound");
}

void MagicPortal::OnTriggerEnter(engine::Collider& other) {
    // The objects themselves are compared, so a collider on a child object of the character does
    // not set the portal off.
    if (!thisMan || &other.gameObject() != &thisMan->gameObject() || !destinyPos) return;
    engine::Body2D* body = thisMan->Rb();
    if (!body) return;
    portal::Teleport(thisMan->gameObject(), *body, *destinyPos,
                     thisMan->transform().up() * kThrowForce, effectTele);
}

void MagicPortalMove::OnTriggerEnter(engine::Collider& other) {
    engine::SceneObject& entering = other.gameObject();
    // The line and untagged scenery pass unaffected.
    if (entering.CompareTag(kLineTag) || entering.CompareTag(engine::kUntaggedTag)) return;
    // Only a body on the collider's own object is moved, not one on a parent.
    if (auto* body = entering.GetComponent<engine::Body2D>(); body && destinyPos)
        portal::Teleport(entering, *body, *destinyPos, destinyPos->transform().up() * speed,
                         effectTele);
    engine::Log::Info("a");
}

void MagicPortal::BindFields(engine::TypeRegistry& r) {
    r.Register<MagicPortal>("MagicPortal")
        .Field("thisMan", &MagicPortal::thisMan)
        .Field("destinyPos", &MagicPortal::destinyPos)
        .Field("effectTele", &MagicPortal::effectTele);
    // Registered here because MagicPortalMove has no BindFields of its own.
    r.Register<MagicPortalMove>("MagicPortalMove")
        .Field("destinyPos", &MagicPortalMove::destinyPos)
        .Field("effectTele", &MagicPortalMove::effectTele)
        .Field("speed", &MagicPortalMove::speed);
}
