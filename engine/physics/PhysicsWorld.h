#pragma once
// The Box2D world of a scene. Owns the b2World; Body2D and colliders create and release their
// Box2D objects through it. Each fixed step: poses that code changed are pushed into Box2D,
// pending forces and MovePosition targets are applied, the world steps (8 velocity and 3 position
// iterations), poses are written back to the transforms, and the contacts that began or ended
// are dispatched in the order Box2D reported them. Event handlers may change the world.
#include <memory>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsTypes.h"

class b2World;

namespace engine {

class PhysicsWorld : public FixedStepSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    static PhysicsWorld& Of(Scene& scene) { return scene.System<PhysicsWorld>(); }

    void FixedStep(float dt) override;

    Vec2 gravity() const;
    void setGravity(Vec2 g);

    /// Colliders overlapping the circle whose objects' layers are in `layerMask`, in a stable
    /// order. Triggers count unless queriesHitTriggers is off.
    std::vector<Collider*> OverlapCircleAll(Vec2 center, float radius, int layerMask = ~0) const;
    bool queriesHitTriggers = true;

    /// Contacts between these two colliders are ignored (or again allowed).
    void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
    bool IsIgnored(const Collider* a, const Collider* b) const;
    /// Whether objects on two layers collide (the layer matrix); all pairs collide by default.
    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool GetLayerCollision(int layerA, int layerB) const;

    b2World& world();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Scene& scene_;
};

}  // namespace engine
