#pragma once
// A 2D body on Box2D. One Body2D per object; colliders on the object or below it attach to it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

class b2Body;

namespace engine {

class Body2D : public Behaviour {
public:
    Body2D();
    ~Body2D() override;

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

    /// Mass in kg-like units; 1 by default. With useAutoMass the colliders' density decides.
    float mass() const;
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

    /// RigidbodyConstraints bits. Freeze-all keeps the type and collisions but never moves.
    int constraints() const { return constraints_; }
    void setConstraints(int c);

    /// An ordinary force (not an impulse) applied during the coming physics step only.
    void AddForce(Vec2 force);
    /// Reaches `target` (world) during the coming physics step; kinematic-style move.
    void MovePosition(Vec2 target);

    Vec2 position() const;
    /// World rotation, degrees.
    float rotation() const;

    const PhysicsMaterialRef& sharedMaterial() const { return material_; }
    void setSharedMaterial(PhysicsMaterialRef m);

    bool IsTouching(const Collider& other) const;
    b2Body* b2body() const { return body_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class Collider;
    BodyType type_ = BodyType::Dynamic;
    float gravityScale_ = 1;
    float mass_ = 1;
    bool useAutoMass_ = false;
    float linearDrag_ = 0, angularDrag_ = 0.05f;
    bool continuous_ = false;
    int constraints_ = kFreezeNone;
    PhysicsMaterialRef material_;
    b2Body* body_ = nullptr;
    // Set by MovePosition, consumed by the coming step.
    bool hasMoveTarget_ = false;
    Vec2 moveTarget_{};
    Vec2 pendingForce_{};
    // Velocities set before the body exists in the world.
    Vec2 initialVelocity_{};
    float initialAngular_ = 0;
};

}  // namespace engine
