#pragma once
// The Box2D world of a scene. Owns the b2World; Body2D and colliders create and release their
// Box2D objects through it. Each fixed step: poses that code changed are pushed into Box2D,
// pending forces and MovePosition targets are applied, the world steps (8 velocity and 3 position
// iterations), poses are written back to the transforms, and the contacts that began or ended
// are dispatched in the order Box2D reported them. Event handlers may change the world.
//
// Contact events are per collider pair (a compound or an edge collider touching with several
// pieces still reports one enter and one exit). They go to every behaviour on the collider's
// object and on its body's object while that object is active, enabled or not (a disabled
// behaviour still hears its contacts). Both colliders must still be in the world when their
// event's turn comes: an event whose collider an earlier event's handler destroyed or disabled
// is skipped. Within one event both sides hear it, even when the first side's handler
// switches the second side off. Taking a collider out of the world (disable, deactivate,
// destroy) sends no exit; a contact that only blinked because code rebuilt a shape or changed a
// body type sends nothing.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsTypes.h"

class b2World;
class b2Body;

namespace engine {

class HingeJoint;

class PhysicsWorld : public FixedStepSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    static PhysicsWorld& Of(Scene& scene) { return scene.System<PhysicsWorld>(); }

    void FixedStep(float dt) override;

    /// World units per second squared; (0, -9.81) by default.
    Vec2 gravity() const;
    void setGravity(Vec2 g);

    /// Colliders overlapping the circle whose objects' layers are in `layerMask`, in a stable
    /// order (collider creation order). Triggers count unless queriesHitTriggers is off.
    std::vector<Collider*> OverlapCircleAll(Vec2 center, float radius, int layerMask = ~0) const;
    bool queriesHitTriggers = true;

    /// Contacts between these two colliders are ignored (or again allowed). A contact they have
    /// now ends during the next step (and reports its exit).
    void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
    bool IsIgnored(const Collider* a, const Collider* b) const;
    /// Whether objects on two layers (0-31) collide (the layer matrix); all pairs collide by
    /// default. The layer is the collider's object's layer.
    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool GetLayerCollision(int layerA, int layerB) const;

    b2World& world();

private:
    // The seam through which benchmarks and tests watch the steps
    // (tests/engine/physics/PhysicsWorldProbe.h); the game never sets it.
    friend class PhysicsWorldProbe;
    friend class Body2D;
    friend class Collider;
    friend class HingeJoint;
    friend class SurfaceEffector;

    // Registration by the components that own Box2D objects.
    void AddBody(Body2D* b);
    void RemoveBody(Body2D* b);
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    /// The collider at `index` of the list must look at its pose before the next step.
    void MarkColliderMoved(size_t index);
    /// Whether the collider at `index` has an effector: it then looks again every step.
    void MarkColliderOnBelt(size_t index, bool onBelt);
    void AddHinge(HingeJoint* h);
    void RemoveHinge(HingeJoint* h);
    void ForgetCollider(const Collider* c);
    void EffectorAdded();
    void EffectorRemoved();
    bool hasEffectors() const { return effectors_ > 0; }
    /// Counts every effector that came into or left the world.
    uint64_t effectorChanges() const { return effectorChanges_; }
    /// A static body at the origin that joints to the world hang on.
    b2Body* GroundBody();
    bool stepping() const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
    Scene& scene_;
    // Read by every collider on every step: kept here, where the reads need no call.
    int effectors_ = 0;
    uint64_t effectorChanges_ = 0;
    std::function<void(float dt)> beforeBox2DStep_;
};

}  // namespace engine
