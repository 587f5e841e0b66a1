#pragma once
// A level's character: tagged "main" (to protect) or "enemy" (hostile). Waits frozen until the
// line is finished, then runs under physics; dies on hazards, wins on reaching "Finish".
#include "engine/core/Scene.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/ParticleEffect.h"

namespace engine {
class TypeRegistry;
}  // namespace engine

class MainObjController : public engine::Behaviour {
public:
    /// Registers the fields that templates may set on this file's types, with their ranges
    /// and enumeration names.
    static void BindFields(engine::TypeRegistry& r);

    engine::Ref<engine::Body2D> rb;
    engine::BodyType firstRbType = engine::BodyType::Static;
    bool isMove = false;
    bool isFinish = false;
    bool isDestroyByLine = false;
    bool isStopByLine = false;
    bool isDead = false;
    engine::Ref<engine::ParticleEffect> effectOnDie;
    engine::Vec3 posBegin;

    engine::Body2D* Rb() const { return rb.get(); }
    void setRb(engine::Body2D* b) { rb = b; }

    void Start() override;
    void OnCollisionEnter(const engine::Collision2D& collision) override;

    void Move(bool value);
    void Reset(bool isStart);
    void Die();
    void StopMove() { isMove = false; }
    void SetDirection();

private:
    void CheckDie();
};

/// A character that behaves exactly like its base.
class SpecObjController : public MainObjController {};
