#include "engine/physics/Collider.h"

#include <algorithm>

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_shape.h>
#include <box2d/b2_world.h>

#include "engine/core/Scene.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SurfaceEffector.h"
#include "engine/physics/internal/ContactTracker.h"

namespace engine {

namespace {
constexpr float kDefaultFriction = 0.4f;
constexpr float kDefaultBounciness = 0.0f;
}  // namespace

Collider::~Collider() {
    // Normally detached by OnDisable already. If not, the subclass part is gone and its mass
    // cannot be taken back fixture by fixture: the body sums its shapes again.
    if (Body2D* b = attachedTo_.get(); b && inWorld_) b->shapesStale_ = true;
    dying_ = true;
    Detach();
}

void Collider::OnEnable() {
    wantInWorld_ = true;
    Attach();
}

void Collider::OnDisable() {
    wantInWorld_ = false;
    Detach();
}

void Collider::OnDestroy() {
    wantInWorld_ = false;
    Detach();
    if (world_) world_->ForgetCollider(this);
}

void Collider::Attach() {
    if (inWorld_ || !wantInWorld_) return;
    world_ = &PhysicsWorld::Of(scene());
    b2Body* target = nullptr;
    if (Body2D* body = gameObject().GetComponentInParent<Body2D>()) {
        target = body->EnsureBody();
        attachedTo_ = body;
        body->attached_.emplace_back(this);
        ShapeFrame::Between(gameObject(), body->gameObject(), frame_);
    } else {
        Vec3 p = transform().position();
        float deg = transform().rotationDegrees();
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position.Set(p.x, p.y);
        def.angle = deg * kDeg2Rad;
        implicitBody_ = world_->world().CreateBody(&def);
        implicitPosition_ = {p.x, p.y};
        implicitDegrees_ = deg;
        target = implicitBody_;
        ShapeFrame::Between(gameObject(), gameObject(), frame_);
    }
    inWorld_ = true;
    poseStamp_ = transform().hierarchyStamp();
    builtLayer_ = gameObject().layer();
    appliedFriction_ = Friction();
    appliedBounciness_ = Bounciness();
    world_->AddCollider(this);
    gameObject().AddPoseWatcher(this);
    BuildShapes(target, frame_);
    MarkBodyMassDirty();
}

void Collider::Detach() {
    if (!inWorld_) return;
    DestroyAllFixtures();
    if (implicitBody_) {
        world_->world().DestroyBody(implicitBody_);
        implicitBody_ = nullptr;
    }
    if (Body2D* b = attachedTo_.get()) {
        auto& list = b->attached_;
        list.erase(std::remove(list.begin(), list.end(), Ref<Collider>(this)), list.end());
        b->massDirty_ = true;
    }
    attachedTo_.reset();
    inWorld_ = false;
    effector_.reset();
    gameObject().RemovePoseWatcher(this);
    world_->RemoveCollider(this);
}

void Collider::OnPoseChanged(const Transform& origin, PoseChange how) {
    if (!inWorld_) return;
    // The shapes sit in the body's space: they are built from the poses below the body's object
    // down to this one, and from the body object's world scale. Moving or turning the body's
    // object or one above it (as the body's own step does, every step) changes neither. An
    // implicit body, though, follows this object's world pose.
    if (how == PoseChange::Moved && !implicitBody_) {
        if (const Body2D* body = attachedTo_.get()) {
            const SceneObject* bodyObject = &body->gameObject();
            const SceneObject* o = &gameObject();
            while (o && o != bodyObject && o != &origin.gameObject()) o = o->transform().parent();
            if (o == bodyObject) return;
        }
    }
    world_->MarkColliderMoved(worldIndex_);
}

b2Body* Collider::targetBody() const {
    if (!inWorld_) return nullptr;
    if (implicitBody_) return implicitBody_;
    Body2D* b = attachedTo_.get();
    return b ? b->body_ : nullptr;
}

void Collider::DestroyAllFixtures() {
    std::vector<b2Fixture*> doomed = std::move(fixtures_);
    fixtures_.clear();
    // Box2D finds each fixture by walking the body's list from the newest and re-weighs a
    // dynamic body after each one: newest first, and on a kinematic body while there are many,
    // keeps taking a long line apart linear. The body is weighed again before the next step.
    b2Body* body = targetBody();
    bool bulk = body && doomed.size() > 16 && body->GetType() == b2_dynamicBody;
    if (bulk) body->SetType(b2_kinematicBody);
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) DestroyFixture(*it);
    if (bulk) {
        body->SetType(b2_dynamicBody);
        MarkBodyMassDirty();
    }
}

void Collider::CountMass(const b2Fixture& f, int sign) {
    Body2D* b = attachedTo_.get();
    if (!b || dying_) return;
    b2MassData md;
    FixtureMass(f, md);
    b->CountFixtureMass(md, sign);
}

void Collider::Rebuild() {
    b2Body* body = targetBody();
    if (!body) return;
    DestroyAllFixtures();
    Body2D* b = attachedTo_.get();
    ShapeFrame::Between(gameObject(), b ? b->gameObject() : gameObject(), frame_);
    BuildShapes(body, frame_);
}

b2Fixture* Collider::CreateFixture(b2Body* body, const b2Shape& shape) {
    b2FixtureDef def;
    def.shape = &shape;
    def.density = 0;  // see FixtureMass
    def.friction = appliedFriction_;
    def.restitution = appliedBounciness_;
    def.isSensor = isTrigger_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    b2Fixture* f = body->CreateFixture(&def);
    CountMass(*f, +1);
    return f;
}

b2Fixture* Collider::AddFixture(b2Body* body, const b2Shape& shape) {
    b2Fixture* f = CreateFixture(body, shape);
    fixtures_.push_back(f);
    return f;
}

void Collider::DestroyFixture(b2Fixture* f) {
    b2Body* body = targetBody();
    if (!body) return;
    CountMass(*f, -1);
    body->DestroyFixture(f);
}

void Collider::FixtureMass(const b2Fixture& f, b2MassData& out) const {
    f.GetShape()->ComputeMass(&out, density_);
}

bool Collider::OnDynamicBody() const {
    Body2D* b = attachedTo_.get();
    return b && b->bodyType() == BodyType::Dynamic;
}

void Collider::MarkBodyMassDirty() {
    if (Body2D* b = attachedTo_.get()) b->massDirty_ = true;
}

float Collider::Friction() const {
    if (material_) return material_->friction;
    Body2D* b = attachedTo_.get();
    if (b && b->sharedMaterial()) return b->sharedMaterial()->friction;
    return kDefaultFriction;
}

float Collider::Bounciness() const {
    if (material_) return material_->bounciness;
    Body2D* b = attachedTo_.get();
    if (b && b->sharedMaterial()) return b->sharedMaterial()->bounciness;
    return kDefaultBounciness;
}

void Collider::ApplyMaterial() {
    appliedFriction_ = Friction();
    appliedBounciness_ = Bounciness();
    b2Body* body = targetBody();
    if (!body || fixtures_.empty()) return;
    for (b2Fixture* f : fixtures_) {
        f->SetFriction(appliedFriction_);
        f->SetRestitution(appliedBounciness_);
    }
    // Contacts mix their material when they are made; the ones that exist mix again.
    for (b2ContactEdge* ce = body->GetContactList(); ce; ce = ce->next) {
        b2Contact* c = ce->contact;
        if (ContactTracker::ColliderOf(c->GetFixtureA()) == this ||
            ContactTracker::ColliderOf(c->GetFixtureB()) == this) {
            c->ResetFriction();
            c->ResetRestitution();
        }
    }
}

bool Collider::Live() const {
    if (!inWorld_) return false;
    if (implicitBody_) return true;
    Body2D* b = attachedTo_.get();
    return b && b->body_ && b->body_->IsEnabled();
}

bool Collider::PreStep() {
    if (!inWorld_) return true;
    // The shapes' frame and the implicit body's pose follow the transforms only: while none of
    // them changed, neither did these (most colliders are scenery that never moves).
    uint64_t stamp = transform().hierarchyStamp();
    if (stamp != poseStamp_) {
        Body2D* body = attachedTo_.get();
        ShapeFrame now;
        if (!ShapeFrame::Between(gameObject(), body ? body->gameObject() : gameObject(), now))
            return false;
        if (!(now == frame_)) Rebuild();
        if (implicitBody_) {
            Vec3 p = transform().position();
            float deg = transform().rotationDegrees();
            if (p.x != implicitPosition_.x || p.y != implicitPosition_.y ||
                deg != implicitDegrees_) {
                implicitBody_->SetTransform({p.x, p.y}, deg * kDeg2Rad);
                implicitPosition_ = {p.x, p.y};
                implicitDegrees_ = deg;
            }
        }
        poseStamp_ = stamp;
    }
    if (gameObject().layer() != builtLayer_) {
        builtLayer_ = gameObject().layer();
        for (b2Fixture* f : fixtures_) f->Refilter();
    }
    if (Friction() != appliedFriction_ || Bounciness() != appliedBounciness_) ApplyMaterial();
    if (world_->hasEffectors()) {
        // Colliders without one look again only once an effector came into the world (most
        // colliders are not belts); it is reassigned only when it changes, as a Ref's copy
        // costs two atomic counts.
        if (effector_ || effectorsSeen_ != world_->effectorChanges()) {
            effectorsSeen_ = world_->effectorChanges();
            SurfaceEffector* e = gameObject().GetComponent<SurfaceEffector>();
            if (effector_.get() != e) {
                effector_ = e;
                world_->MarkColliderOnBelt(worldIndex_, e != nullptr);
            }
        }
    } else if (effector_) {
        effector_.reset();
        world_->MarkColliderOnBelt(worldIndex_, false);
    }
    return true;
}

void Collider::setIsTrigger(bool t) {
    isTrigger_ = t;
    for (b2Fixture* f : fixtures_) f->SetSensor(t);
}

void Collider::setOffset(Vec2 o) {
    offset_ = o;
    Rebuild();
}

void Collider::setDensity(float d) {
    for (b2Fixture* f : fixtures_) CountMass(*f, -1);
    density_ = std::max(d, 0.0f);
    for (b2Fixture* f : fixtures_) CountMass(*f, +1);
    MarkBodyMassDirty();
}

void Collider::setSharedMaterial(PhysicsMaterialRef m) {
    material_ = std::move(m);
    ApplyMaterial();
}

Body2D* Collider::attachedBody() const {
    if (inWorld_) return attachedTo_.get();
    return gameObject().GetComponentInParent<Body2D>();
}

bool Collider::OverlapPoint(Vec2 worldPoint) const {
    for (const b2Fixture* f : fixtures_)
        if (f->TestPoint({worldPoint.x, worldPoint.y})) return true;
    return false;
}

bool Collider::WorldBounds(Vec2& lower, Vec2& upper) const {
    const b2Body* body = targetBody();
    if (!body || fixtures_.empty()) return false;
    b2AABB all;
    bool first = true;
    for (const b2Fixture* f : fixtures_) {
        const b2Shape* shape = f->GetShape();
        for (int32 child = 0; child < shape->GetChildCount(); ++child) {
            b2AABB box;
            shape->ComputeAABB(&box, body->GetTransform(), child);
            if (first)
                all = box;
            else
                all.Combine(box);
            first = false;
        }
    }
    lower = {all.lowerBound.x, all.lowerBound.y};
    upper = {all.upperBound.x, all.upperBound.y};
    return true;
}

}  // namespace engine
