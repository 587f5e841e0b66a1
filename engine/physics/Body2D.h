#pragma once
// A 2D body on Box2D. One Body2D per object; colliders on the object or below it attach to it.
//
// The Box2D body is created in Awake (or earlier, when a collider below needs it while a
// template is being set up) and released in OnDestroy; OnEnable/OnDisable put it into and take
// it out of the world. Before each step a body whose object code moved is teleported to it;
// after the step dynamic and kinematic bodies write their pose back (x, y and the rotation
// about z; z is kept).
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

class b2Body;
struct b2MassData;

namespace engine {

class PhysicsWorld;

class Body2D : public Behaviour {
public:
    Body2D();
    ~Body2D() override;

    /// May be changed at any time; contacts are rebuilt by Box2D on the next step.
    BodyType bodyType() const { return type_; }
    void setBodyType(BodyType t);
    /// true: kinematic (moved only by code); false: dynamic.
    bool isKinematic() const { return type_ == BodyType::Kinematic; }
    void setIsKinematic(bool k) { setBodyType(k ? BodyType::Kinematic : BodyType::Dynamic); }

    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float g);
    /// World units per second.
    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    /// Degrees per second, counter-clockwise positive.
    float angularVelocity() const;
    void setAngularVelocity(float degPerSecond);

    /// Mass in kg-like units; 1 by default (the rotational inertia and centre then follow the
    /// shapes as if their density gave that mass). With useAutoMass the colliders' density
    /// decides, and mass() reports the result.
    float mass() const;
    /// Clamped to at least 0.0001.
    void setMass(float m);
    bool useAutoMass() const { return useAutoMass_; }
    void setUseAutoMass(bool v);
    float linearDrag() const { return linearDrag_; }
    void setLinearDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    /// Continuous collision detection against other dynamic bodies (bullet mode).
    bool continuous() const { return continuous_; }
    void setContinuous(bool c);

    /// RigidbodyConstraints bits. Freeze-all keeps the type and collisions but never moves:
    /// others bounce off it as off a static body. Freezing only x or y holds that coordinate
    /// after each step (contacts may still push it slightly during the step).
    int constraints() const { return constraints_; }
    void setConstraints(int c);

    /// An ordinary force (not an impulse) applied during the coming physics step only.
    void AddForce(Vec2 force);
    /// The force handed to Box2D for the step being taken (zero when none, and outside steps).
    Vec2 stepForce() const { return stepForce_; }
    /// Reaches `target` (world) during the coming physics step, pushing what is in the way; the
    /// body's own velocity is restored afterwards. A jump longer than Box2D's per-step limit
    /// (2 units) teleports instead.
    void MovePosition(Vec2 target);

    /// World position of the body origin (the object's origin), as Box2D has it.
    Vec2 position() const;
    /// World rotation, degrees.
    float rotation() const;

    /// Friction and bounciness for colliders that have no material of their own.
    const PhysicsMaterialRef& sharedMaterial() const { return material_; }
    void setSharedMaterial(PhysicsMaterialRef m);

    /// Whether any of this body's colliders touches `other` now.
    bool IsTouching(const Collider& other) const;
    b2Body* b2body() const { return body_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class Collider;
    friend class HingeJoint;

    /// What the attached colliders' fixtures weigh at their density (inertia about the origin).
    struct MassSum {
        double mass = 0, mx = 0, my = 0, inertia = 0;
        int fixtures = 0;
    };
    static MassSum SumShapes(const b2Body* body);
    /// Keeps shapes_ up to date as fixtures come (+1) and go (-1), so that a line growing by one
    /// segment does not weigh all the others again.
    void CountFixtureMass(const b2MassData& md, int sign);
    b2Body* EnsureBody();
    void Release(bool reattachSurvivors);
    /// Colliders below that are attached elsewhere but now have this body as their nearest.
    void AdoptColliders();
    bool FrozenAll() const;
    float EffectiveGravityScale() const;
    void ApplyMass();
    /// Teleports the Box2D body when code moved the object since the last sync.
    void SyncFromTransform();
    // Around the world step.
    void PreStep(float dt);
    void PostStep();
    void WriteBack();

    BodyType type_ = BodyType::Dynamic;
    float gravityScale_ = 1;
    float mass_ = 1;
    bool useAutoMass_ = false;
    float linearDrag_ = 0, angularDrag_ = 0.05f;
    bool continuous_ = false;
    int constraints_ = kFreezeNone;
    PhysicsMaterialRef material_;
    b2Body* body_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    std::vector<Ref<Collider>> attached_;
    bool massDirty_ = true;
    MassSum shapes_;
    bool shapesStale_ = false;  // shapes_ must be summed again from the fixtures
    // Set by MovePosition, consumed by the coming step.
    bool hasMoveTarget_ = false;
    Vec2 moveTarget_{};
    Vec2 pendingForce_{};
    Vec2 stepForce_{};
    // Velocities set before the body exists in the world.
    Vec2 initialVelocity_{};
    float initialAngular_ = 0;
    // The object's world pose as of the last sync in either direction.
    Vec2 syncedPosition_{};
    float syncedDegrees_ = 0;
    float syncedZ_ = 0;
    uint64_t syncedStamp_ = 0;  // the transform's hierarchyStamp() when synced
    // Step-local state.
    bool moving_ = false;
    bool awakeBeforeStep_ = false;  // a body asleep before and after a step did not move
    /// How many parents its object has (remembered until some object is re-parented).
    int Depth();
    int depth_ = 0;
    uint64_t depthSeen_ = ~uint64_t{0};  // Transform::parentChanges() when depth_ was counted
    Vec2 savedVelocity_{};
    Vec2 stepStartPosition_{};
    float stepStartAngle_ = 0;
};

}  // namespace engine
