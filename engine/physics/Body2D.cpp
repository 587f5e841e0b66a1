/*
 * Ties a component to one Box2D body and carries pose, velocity, force and mass between them.
 * PreStep pushes transform changes and pending requests into the body, PostStep undoes what was
 * set for that step alone and enforces frozen axes, and WriteBack copies the pose to the
 * transform, so it has to come after PostStep. The synced fields record the pose and stamp at
 * which both sides last agreed, which lets unchanged bodies be skipped. Angles are degrees on this
 * side and radians in Box2D.
 */
#include "engine/physics/Body2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_shape.h>
#include <box2d/b2_world.h>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/Box2DMath.h"
#include "engine/physics/internal/ContactTracker.h"

namespace engine {

namespace {

// A frozen body is this many times heavier than its mass, so that the solver treats it as
// immovable: whatever hits it takes (nearly) the whole impulse, as against a static body.
constexpr double kFrozenMassFactor = 1e6;

b2BodyType ToB2(BodyType t) {
    switch (t) {
        case BodyType::Dynamic:
            return b2_dynamicBody;
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Static:
            return b2_staticBody;
    }
    return b2_dynamicBody;
}

}  // namespace

// Adds up mass, mass times centre, and inertia about the body's origin. Shapes of mass 2 at x = 1
// and mass 1 at x = 4 give mass 3 and mx 6, hence a centre at x = 2.
Body2D::MassSum Body2D::SumShapes(const b2Body* body) {
    MassSum s;
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        const Collider* c = ContactTracker::ColliderOf(f);
        if (!c) continue;
        b2MassData md;
        // Box2D leaves this struct uninitialised, so values not filled in must count as nothing.
        md.mass = 0;
        md.center.SetZero();
        md.I = 0;
        c->FixtureMass(*f, md);
        s.mass += md.mass;
        s.mx += static_cast<double>(md.mass) * md.center.x;
        s.my += static_cast<double>(md.mass) * md.center.y;
        s.inertia += md.I;
        ++s.fixtures;
    }
    return s;
}

Body2D::Body2D() = default;

// Does nothing if OnDestroy has already released the body. Otherwise the colliders are detached
// and not attached anew.
Body2D::~Body2D() { Release(false); }

void Body2D::Awake() { EnsureBody(); }

void Body2D::OnEnable() {
    if (EnsureBody()) body_->SetEnabled(true);
}

void Body2D::OnDisable() {
    // The body is kept with its velocity and only leaves the simulation, so enabling it again
    // carries on from there.
    if (body_) body_->SetEnabled(false);
}

void Body2D::OnDestroy() { Release(true); }

b2Body* Body2D::EnsureBody() {
    if (body_) return body_;
    world_ = &PhysicsWorld::Of(scene());
    Vec3 p = transform().position();
    float deg = transform().rotationDegrees();
    b2BodyDef def;
    def.type = ToB2(type_);
    def.position.Set(p.x, p.y);
    def.angle = deg * kDeg2Rad;
    def.linearVelocity = ToB2(initialVelocity_);
    def.angularVelocity = initialAngular_ * kDeg2Rad;
    def.linearDamping = linearDrag_;
    def.angularDamping = angularDrag_;
    def.fixedRotation = (constraints_ & kFreezeRotation) != 0;
    def.bullet = continuous_;
    def.gravityScale = EffectiveGravityScale();
    def.enabled = isActiveAndEnabled();
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = world_->world().CreateBody(&def);
    // The body starts at the transform's pose, so noting it here spares the first PreStep from
    // pushing the same pose again.
    syncedPosition_ = {p.x, p.y};
    syncedZ_ = p.z;
    syncedDegrees_ = deg;
    syncedStamp_ = transform().hierarchyStamp();
    massDirty_ = true;
    world_->AddBody(this);
    // Colliders that entered the world before this body existed move over to it, once everything
    // else is set up.
    AdoptColliders();
    return body_;
}

void Body2D::Release(bool reattachSurvivors) {
    if (!body_) return;
    // Moved to a local list, which stays intact while colliders detach and is needed again for the
    // reattachment below.
    std::vector<Ref<Collider>> colliders = std::move(attached_);
    attached_.clear();
    for (auto& r : colliders)
        if (Collider* c = r.get()) c->Detach();
    world_->RemoveBody(this);
    b2Body* doomed = body_;
    // Cleared before DestroyBody, so whatever runs during the destruction finds no body here.
    body_ = nullptr;
    shapes_ = MassSum{};
    shapesStale_ = false;
    // Box2D destroys the body's joints with it and tells their HingeJoints.
    world_->world().DestroyBody(doomed);
    if (!reattachSurvivors) return;
    // Runs after the old body is gone, so the survivors cannot end up on it again.
    for (auto& r : colliders)
        if (Collider* c = r.get(); c && c->wantInWorld_) c->Attach();
}

// Walks the subtree with its own stack and stops at children that have a Body2D, leaving their
// colliders to that body.
void Body2D::AdoptColliders() {
    std::vector<SceneObject*> stack{&gameObject()};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        for (Collider* c : o->GetComponents<Collider>()) {
            if (c->inWorld_ && c->attachedTo_.get() != this) {
                c->Detach();
                c->Attach();
            }
        }
        for (SceneObject* child : o->transform().children())
            if (!child->GetComponent<Body2D>()) stack.push_back(child);
    }
}

// Needs every bit of the mask: a body with only its position frozen can still turn and keeps its
// gravity.
bool Body2D::FrozenAll() const { return (constraints_ & kFreezeAll) == kFreezeAll; }

float Body2D::EffectiveGravityScale() const { return FrozenAll() ? 0.0f : gravityScale_; }

void Body2D::setBodyType(BodyType t) {
    if (t == type_) return;
    type_ = t;
    if (!body_) return;
    body_->SetType(ToB2(t));
    // Box2D works out its own mass when the type changes, so ours has to be applied again.
    massDirty_ = true;
    // Walks a copy, so a handler that alters attached_ does not disturb the loop.
    std::vector<Ref<Collider>> colliders = attached_;
    for (auto& r : colliders)
        if (Collider* c = r.get()) c->OnBodyTypeChanged();
}

void Body2D::setGravityScale(float g) {
    gravityScale_ = g;
    if (body_) body_->SetGravityScale(EffectiveGravityScale());
}

Vec2 Body2D::velocity() const {
    return body_ ? FromB2(body_->GetLinearVelocity()) : initialVelocity_;
}

// Without a body the value waits in initialVelocity_, from which EnsureBody starts the body.
void Body2D::setVelocity(Vec2 v) {
    if (body_)
        body_->SetLinearVelocity(ToB2(v));
    else
        initialVelocity_ = v;
}

float Body2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * kRad2Deg : initialAngular_;
}

void Body2D::setAngularVelocity(float degPerSecond) {
    if (body_)
        body_->SetAngularVelocity(degPerSecond * kDeg2Rad);
    else
        initialAngular_ = degPerSecond;
}

float Body2D::mass() const {
    if (!useAutoMass_) return mass_;
    if (!body_) return 0;
    // Stale sums are worked out afresh but not stored, as this method is const; ApplyMass stores
    // them.
    return static_cast<float>(shapesStale_ ? SumShapes(body_).mass : shapes_.mass);
}

// Adds a fixture's share with sign 1 and takes it out with -1, which avoids a walk over all
// fixtures. Removing mass 1 at x = 4 from mass 3 and mx 6 leaves 2 and 2, a centre at x = 1.
void Body2D::CountFixtureMass(const b2MassData& md, int sign) {
    shapes_.fixtures += sign;
    if (shapes_.fixtures <= 0) {
        shapes_ = MassSum{};  // no residue of the sums' rounding
        return;
    }
    shapes_.mass += sign * static_cast<double>(md.mass);
    shapes_.mx += sign * static_cast<double>(md.mass) * md.center.x;
    shapes_.my += sign * static_cast<double>(md.mass) * md.center.y;
    shapes_.inertia += sign * static_cast<double>(md.I);
    massDirty_ = true;
}

void Body2D::setMass(float m) {
    // Kept above zero because ApplyMass replaces a mass of zero or less with 1.
    mass_ = std::max(m, 0.0001f);
    massDirty_ = true;
}

void Body2D::setUseAutoMass(bool v) {
    useAutoMass_ = v;
    massDirty_ = true;
}

void Body2D::setLinearDrag(float d) {
    linearDrag_ = d;
    if (body_) body_->SetLinearDamping(d);
}

void Body2D::setAngularDrag(float d) {
    angularDrag_ = d;
    if (body_) body_->SetAngularDamping(d);
}

void Body2D::setContinuous(bool c) {
    continuous_ = c;
    if (body_) body_->SetBullet(c);
}

void Body2D::setConstraints(int c) {
    constraints_ = c;
    if (!body_) return;
    body_->SetFixedRotation((c & kFreezeRotation) != 0);
    body_->SetGravityScale(EffectiveGravityScale());
    massDirty_ = true;
    if (FrozenAll()) {
        body_->SetLinearVelocity({0, 0});
        body_->SetAngularVelocity(0);
    }
    body_->SetAwake(true);  // a frozen body fell asleep; freed, it must move again
}

// Forces add up until the next PreStep, whereas a later MovePosition replaces the earlier target.
void Body2D::AddForce(Vec2 force) { pendingForce_ += force; }

void Body2D::MovePosition(Vec2 target) {
    hasMoveTarget_ = true;
    moveTarget_ = target;
}

// The transform holds the body's pose after every step, and any pose code set since: reading
// it means a teleport made this frame is seen before the next step pushes it into Box2D.
Vec2 Body2D::position() const { return transform().position().xy(); }

float Body2D::rotation() const { return transform().rotationDegrees(); }

void Body2D::setSharedMaterial(PhysicsMaterialRef m) {
    material_ = std::move(m);
    for (auto& r : attached_)
        if (Collider* c = r.get()) c->ApplyMaterial();
}

bool Body2D::IsTouching(const Collider& other) const {
    if (!body_) return false;
    for (const b2ContactEdge* ce = body_->GetContactList(); ce; ce = ce->next) {
        const b2Contact* c = ce->contact;
        // Box2D also lists pairs whose bounding boxes merely overlap, so the contact itself must
        // be asked.
        if (!c->IsTouching()) continue;
        // This body can be on either side of a contact.
        const b2Fixture* theirs =
            c->GetFixtureA()->GetBody() == body_ ? c->GetFixtureB() : c->GetFixtureA();
        if (ContactTracker::ColliderOf(theirs) == &other) return true;
    }
    return false;
}

void Body2D::ApplyMass() {
    massDirty_ = false;
    if (!body_ || type_ != BodyType::Dynamic) return;  // Box2D ignores mass on the others
    if (shapesStale_) {
        shapes_ = SumShapes(body_);
        shapesStale_ = false;
    }
    const MassSum& s = shapes_;
    double m = useAutoMass_ ? s.mass : mass_;
    double cx = 0, cy = 0, inertia = 0;
    if (s.mass > 0) {
        cx = s.mx / s.mass;
        cy = s.my / s.mass;
        // Moves the inertia from the origin to the centre of mass. Mass 3, centre distance 2 and
        // inertia 20 give 20 - 12 = 8; a set mass of 6 then doubles that to 16, as if the shapes
        // were evenly denser.
        inertia = s.inertia - s.mass * (cx * cx + cy * cy);
        if (!useAutoMass_) inertia *= m / s.mass;
    }
    if (m <= 0) m = 1;  // automatic mass of shapes without area
    if (FrozenAll()) {
        m *= kFrozenMassFactor;
        inertia *= kFrozenMassFactor;
    }
    // Box2D takes the inertia about the origin and subtracts m*c^2 again in float: keep the
    // central part large enough to survive that for shapes far from the object's origin.
    double c2 = cx * cx + cy * cy;
    inertia = std::max(inertia, m * (c2 * 1e-5 + 1e-6));
    b2MassData md;
    md.mass = static_cast<float>(m);
    md.center.Set(static_cast<float>(cx), static_cast<float>(cy));
    // Shifted back to the origin, the reference point SetMassData expects.
    md.I = static_cast<float>(inertia + m * c2);
    body_->SetMassData(&md);
}

// Counts the parents above, 0 for a root. The walk is repeated only after some transform in any
// scene was re-parented.
int Body2D::Depth() {
    const uint64_t changes = Transform::parentChanges();
    if (changes != depthSeen_) {
        depthSeen_ = changes;
        depth_ = 0;
        for (const SceneObject* p = transform().parent(); p; p = p->transform().parent()) ++depth_;
    }
    return depth_;
}

void Body2D::SyncFromTransform() {
    if (!body_) return;
    // Nothing above or on the transform changed since it was last in step with the body.
    uint64_t stamp = transform().hierarchyStamp();
    if (stamp == syncedStamp_) return;
    // Noted even if the pose proves equal, as after a change of scale, so that the comparison
    // below is not repeated each step.
    syncedStamp_ = stamp;
    Vec3 p = transform().position();
    float deg = transform().rotationDegrees();
    syncedZ_ = p.z;
    // An equal pose is not pushed, since that would wake a sleeping body for nothing.
    if (p.x == syncedPosition_.x && p.y == syncedPosition_.y && deg == syncedDegrees_) return;
    body_->SetTransform({p.x, p.y}, deg * kDeg2Rad);
    body_->SetAwake(true);
    syncedPosition_ = {p.x, p.y};
    syncedDegrees_ = deg;
}

void Body2D::PreStep(float dt) {
    // A static body that nothing moved, pushed or re-weighed since the last step: nothing to do
    // (its Box2D body need not be visited).
    if (type_ == BodyType::Static && body_ && !hasMoveTarget_ && !massDirty_ &&
        pendingForce_.x == 0 && pendingForce_.y == 0 &&
        transform().hierarchyStamp() == syncedStamp_)
        return;
    if (!body_ || !body_->IsEnabled()) {
        // Requests made while disabled are dropped, so they cannot pile up and act all at once on
        // enabling.
        hasMoveTarget_ = false;
        pendingForce_ = {};
        return;
    }
    SyncFromTransform();
    if (massDirty_) ApplyMass();
    // Taken after the sync, so a teleport made since the last step becomes the place where frozen
    // axes are held.
    stepStartPosition_ = FromB2(body_->GetPosition());
    stepStartAngle_ = body_->GetAngle();
    bool move = hasMoveTarget_;
    Vec2 force = pendingForce_;
    hasMoveTarget_ = false;
    pendingForce_ = {};

    // A fully frozen body ignores the move target and force, which have already been used up
    // above.
    if (FrozenAll() && type_ != BodyType::Static) {
        body_->SetLinearVelocity({0, 0});
        body_->SetAngularVelocity(0);
        return;
    }
    if (type_ == BodyType::Static) {
        if (move) body_->SetTransform(ToB2(moveTarget_), stepStartAngle_);
        return;
    }
    b2Vec2 v = body_->GetLinearVelocity();
    if (constraints_ & kFreezePositionX) v.x = 0;
    if (constraints_ & kFreezePositionY) v.y = 0;
    if (constraints_ & kFreezePosition) body_->SetLinearVelocity(v);
    if (move) {
        Vec2 delta = moveTarget_ - stepStartPosition_;
        // Box2D caps how far a body travels in one step, so a longer move would fall short and is
        // made as a teleport. With a b2_maxTranslation of 2 the limit is 1.8.
        if (delta.Length() > 0.9f * b2_maxTranslation) {
            body_->SetTransform(ToB2(moveTarget_), stepStartAngle_);
            // PostStep holds frozen axes at the start position, which would otherwise pull the
            // body back from its target.
            stepStartPosition_ = moveTarget_;
        } else {
            // A velocity rather than a teleport, so that the solver pushes what is in the way.
            savedVelocity_ = FromB2(v);
            // A delta of 0.5 with dt 0.02 gives a velocity of 25. Gravity and drag are off for
            // this step, as they would bend or slow the move; PostStep restores them.
            body_->SetLinearVelocity(ToB2(delta / dt));
            body_->SetGravityScale(0);
            body_->SetLinearDamping(0);
            moving_ = true;
        }
        body_->SetAwake(true);
    }
    if (type_ == BodyType::Dynamic && (force.x != 0 || force.y != 0)) {
        body_->ApplyForceToCenter(ToB2(force), true);  // Box2D clears forces after the step
        stepForce_ = force;
    }
}

void Body2D::PostStep() {
    stepForce_ = {};
    // A body that turned static during a move goes on, so that its gravity and damping are
    // restored.
    if (type_ == BodyType::Static && !moving_) return;
    if (!body_ || !body_->IsEnabled()) return;
    if (moving_) {
        moving_ = false;
        // The move's velocity was only a means to arrive, so the body continues with the one it
        // had before.
        body_->SetLinearVelocity(ToB2(savedVelocity_));
        body_->SetGravityScale(EffectiveGravityScale());
        body_->SetLinearDamping(linearDrag_);
    }
    if (type_ == BodyType::Static) return;
    b2Vec2 p = body_->GetPosition();
    if (FrozenAll()) {
        // The huge mass leaves at most a slight drift, which is undone here.
        if (p.x != stepStartPosition_.x || p.y != stepStartPosition_.y ||
            body_->GetAngle() != stepStartAngle_)
            body_->SetTransform(ToB2(stepStartPosition_), stepStartAngle_);
        body_->SetLinearVelocity({0, 0});
        body_->SetAngularVelocity(0);
        return;
    }
    if (!(constraints_ & kFreezePosition)) return;
    b2Vec2 v = body_->GetLinearVelocity();
    // Only frozen axes are put back: with X frozen at 3, a body the solver left at (3.2, 5)
    // returns to (3, 5) and keeps its velocity along y.
    b2Vec2 held = p;
    if (constraints_ & kFreezePositionX) {
        held.x = stepStartPosition_.x;
        v.x = 0;
    }
    if (constraints_ & kFreezePositionY) {
        held.y = stepStartPosition_.y;
        v.y = 0;
    }
    if (held.x != p.x || held.y != p.y) body_->SetTransform(held, body_->GetAngle());
    body_->SetLinearVelocity(v);
}

// Needs an existing body. Box2D has no z, so the transform's own is kept.
void Body2D::WriteBack() {
    b2Vec2 p = body_->GetPosition();
    float deg = body_->GetAngle() * kRad2Deg;
    Transform& t = transform();
    // Nothing touched the transform since it was last in step with the body: its pose is the
    // one noted then.
    const bool noted = syncedStamp_ == t.hierarchyStamp();
    Vec3 cur = noted ? Vec3{syncedPosition_.x, syncedPosition_.y, syncedZ_} : t.position();
    float curDeg = noted ? syncedDegrees_ : t.rotationDegrees();
    if (cur.x != p.x || cur.y != p.y || curDeg != deg) {
        t.setPose({p.x, p.y, cur.z}, deg);
        // Under a parent the pose passes through local values and may come back slightly rounded.
        // Noting what the transform reports keeps the next sync from taking that for a change.
        cur = t.position();
        curDeg = t.rotationDegrees();
    }
    syncedPosition_ = {cur.x, cur.y};
    syncedZ_ = cur.z;
    syncedDegrees_ = curDeg;
    // Read last, because setPose gives the transform a new stamp.
    syncedStamp_ = t.hierarchyStamp();
}

}  // namespace engine
