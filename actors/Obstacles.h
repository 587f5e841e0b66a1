#pragma once
// Every hazard and passive prop of a level: bullets, bombs, thorns, falling objects, spawned
// objects and the targets that must be destroyed.
#include "engine/core/Scene.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PolygonCollider.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
class TypeRegistry;
}  // namespace engine

class MainObjController;
class MovingObject;

class Obstacles : public engine::Behaviour {
public:
    /// Registers the fields that templates may set on this file's types, with their ranges
    /// and enumeration names.
    static void BindFields(engine::TypeRegistry& r);

    enum class Type : int {
        AutoBullet = 0,
        AutoBomb = 1,
        Bomb = 2,
        ObjectNormal = 3,
        Thorns = 4,
        GroundedThorns = 5,
        SpawnObject = 6,
        FinishDestroy = 7,
    };

    Type type = Type::AutoBullet;
    engine::Vec3 posBegin;
    engine::Quat rotateBegin;
    bool isResetAtStart = true;
    engine::Ref<MovingObject> movingComponent;
    engine::Ref<engine::Body2D> rb;
    engine::Ref<engine::SceneObject> FX;
    engine::Ref<engine::BoxCollider> col;
    engine::Ref<engine::PolygonCollider> polyCol;
    engine::Ref<engine::SpriteRenderer> spriteThis;
    float explosionRange = 15;

    /// Set once a bomb has exploded (it is spent until Reset or StartMove); while set, contacts
    /// of every type but AutoBullet are ignored.
    virtual bool actived() const { return _actived; }
    engine::Body2D* Rb() const { return rb.get(); }
    void setRb(engine::Body2D* b) { rb = b; }

    void Start() override;
    void OnCollisionEnter(const engine::Collision2D& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

    void StartMove();
    void Reset();
    void ThisDie();
    void Move(bool value);

private:
    MainObjController* FindCharacter(engine::SceneObject& other) const;
    bool ContactCounts(engine::SceneObject& other) const;
    bool _actived = false;
};
