#pragma once
// Colliders attach to the nearest Body2D on their object or up its parents; without one they
// sit on an implicit static body that follows their object when code moves it. Disabling a
// collider or deactivating its object removes it from the world. A trigger is a sensor: it
// reports OnTriggerEnter and never pushes.
//
// Shapes are placed in the body's frame: the collider object's offset, rotation and scale
// relative to the body's object apply (the object's world scale scales the shape). When any of
// these change, the shapes are rebuilt before the next step.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/ShapeFrame.h"

class b2Fixture;
class b2Body;
class b2Shape;
struct b2MassData;

namespace engine {

class PhysicsWorld;
class SurfaceEffector;

class Collider : public Behaviour, private PoseWatcher {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool t);
    /// Local offset of the shape from the object's origin (object space, so it scales).
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 o);
    /// Used only when the body has useAutoMass (mass per unit area); otherwise it only weighs
    /// this collider against the body's other colliders for the centre of mass.
    float density() const { return density_; }
    void setDensity(float d);
    /// Falls back to the body's material when empty, then to friction 0.4, bounciness 0.
    const PhysicsMaterialRef& sharedMaterial() const { return material_; }
    void setSharedMaterial(PhysicsMaterialRef m);

    /// The body this collider is attached to; null when it sits on an implicit static body.
    Body2D* attachedBody() const;
    bool OverlapPoint(Vec2 worldPoint) const;
    /// The smallest box with sides along the world axes around the collider's shapes where they
    /// stand in the world now; false, with nothing written, when the collider is not in it.
    bool WorldBounds(Vec2& lower, Vec2& upper) const;
    const std::vector<b2Fixture*>& fixtures() const { return fixtures_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    /// Rebuilds this collider's fixtures from its shape.
    void Rebuild();
    /// Adds the fixtures of the shape to `body`; `frame` maps object-space points into body space.
    virtual void BuildShapes(b2Body* body, const ShapeFrame& frame) = 0;
    /// Creates a fixture with this collider's material and trigger flag and keeps it in fixtures_.
    b2Fixture* AddFixture(b2Body* body, const b2Shape& shape);
    /// Creates a fixture without keeping it (for colliders that order fixtures_ themselves).
    b2Fixture* CreateFixture(b2Body* body, const b2Shape& shape);
    void DestroyFixture(b2Fixture* f);
    /// The mass of one of this collider's fixtures at the collider's density. Box2D's own fixture
    /// density stays 0: the body's mass is computed here, so Box2D never recomputes it per fixture.
    virtual void FixtureMass(const b2Fixture& f, b2MassData& out) const;
    /// The attached body changed type; shapes that depend on it rebuild.
    virtual void OnBodyTypeChanged() {}
    /// In the world now (fixtures built on a body).
    bool inWorld() const { return inWorld_; }
    /// The Box2D body the fixtures are on (attached or implicit); null when not in the world.
    b2Body* targetBody() const;
    const ShapeFrame& frame() const { return frame_; }
    /// Whether the fixtures sit on a dynamic body.
    bool OnDynamicBody() const;

    std::vector<b2Fixture*> fixtures_;

private:
    friend class PhysicsWorld;
    friend class Body2D;
    friend class ContactTracker;
    void Attach();
    void Detach();
    void DestroyAllFixtures();
    /// Adds (+1) or takes back (-1) a fixture's mass on the attached body.
    void CountMass(const b2Fixture& f, int sign);
    void MarkBodyMassDirty();
    float Friction() const;
    float Bounciness() const;
    void ApplyMaterial();
    /// In the world and on a body that is itself in the world (events are delivered then).
    bool Live() const;
    /// Brings shapes, the implicit body's pose, filtering and material up to date. Returns false
    /// when the collider must be attached again (its body is no longer above it).
    bool PreStep();
    void OnPoseChanged(const Transform& origin, PoseChange how) override;

    bool isTrigger_ = false;
    Vec2 offset_{};
    float density_ = 1;
    PhysicsMaterialRef material_;
    b2Body* implicitBody_ = nullptr;
    Ref<Body2D> attachedTo_;
    PhysicsWorld* world_ = nullptr;
    bool wantInWorld_ = false;  // between OnEnable and OnDisable
    bool inWorld_ = false;
    bool dying_ = false;
    ShapeFrame frame_;
    int builtLayer_ = 0;
    float appliedFriction_ = 0, appliedBounciness_ = 0;
    Vec2 implicitPosition_{};
    float implicitDegrees_ = 0;
    uint64_t poseStamp_ = 0;  // hierarchyStamp() when frame_ and the implicit pose were checked
    size_t worldIndex_ = 0;   // in the world's list, while in the world
    Ref<SurfaceEffector> effector_;          // cached for the contact callbacks
    uint64_t effectorsSeen_ = ~uint64_t{0};  // the world's effectorChanges() when looked up
};

}  // namespace engine
