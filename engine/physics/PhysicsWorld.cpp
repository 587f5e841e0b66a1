/*
 * Drives a Box2D world from raw-pointer lists of bodies, colliders and hinges that those
 * components fill and empty themselves. A fixed step lets the registered objects push their state
 * into Box2D, steps it, gathers the bodies that may have moved, writes their poses back and then
 * sends the contact events. Per-collider flags and three change counters decide which colliders a
 * step looks at, so an unchanged one costs nothing. The layer masks and the set of ignored pairs
 * feed the contact filter, and changing either makes Box2D ask the filter again.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <set>

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_world.h>

#include "engine/core/ChangeCount.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/internal/ContactTracker.h"

namespace engine {

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

// Keeps the low five bits, so the result is 0 to 31 for any input and fits both the mask array and
// a 32-bit shift: 33 gives 1, -1 gives 31.
int LayerIndex(int layer) { return layer & 31; }

}  // namespace

struct PhysicsWorld::Impl : b2ContactFilter, b2DestructionListener {
    // The tracker outlives the world that calls it.
    ContactTracker contacts;
    b2World world{b2Vec2(0.0f, -9.81f)};
    std::vector<Body2D*> bodies;
    // A collider's position here is its worldIndex_; adding and removing keep the two equal.
    std::vector<Collider*> colliders;
    // Per collider, in the same order: kMoved when its pose changed since its last check,
    // kOnBelt while it has an effector, kListed while its index is in `flagged`. Only those, and
    // every collider once a layer, a material or the effectors changed, are checked.
    static constexpr uint8_t kMoved = 1, kOnBelt = 2, kListed = 4;
    std::vector<uint8_t> colliderFlags;
    std::vector<uint32_t> flagged, checking;  // indices to check at the next step; its buffer

    // The kListed bit keeps an index from entering `flagged` twice, however often its collider is
    // marked between steps.
    void Note(size_t i) {
        if (colliderFlags[i] & kListed) return;
        colliderFlags[i] |= kListed;
        flagged.push_back(static_cast<uint32_t>(i));
    }
    // effectorChanges_ starts at 0, so it differs from this start value and the first step checks
    // every collider.
    uint64_t layersSeen = ~uint64_t{0}, materialsSeen = ~uint64_t{0}, effectorsSeen = ~uint64_t{0};
    std::vector<HingeJoint*> hinges;
    std::vector<std::pair<int, Body2D*>> moving;  // reused by every step
    b2Body* ground = nullptr;
    // Pairs of instance ids, as KeyOf orders them.
    std::set<std::pair<uint64_t, uint64_t>> ignored;
    // Bit b of entry a is set when layers a and b collide. The table stays symmetric, so reading
    // one of the two entries is enough.
    std::array<uint32_t, 32> layerMasks;

    Impl() {
        layerMasks.fill(~0u);
        world.SetContactListener(&contacts);
        world.SetContactFilter(this);
        world.SetDestructionListener(this);
    }

    // Puts the smaller id first, so ids 7 and 3 give {3, 7} whichever way round the colliders
    // come.
    static std::pair<uint64_t, uint64_t> KeyOf(const Collider* a, const Collider* b) {
        uint64_t x = a->instanceId(), y = b->instanceId();
        return x < y ? std::pair{x, y} : std::pair{y, x};
    }

    // Replaces Box2D's own category and mask test. A fixture without a collider collides with
    // everything; otherwise the layers must allow the pair and it must not be ignored.
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        const Collider* a = ContactTracker::ColliderOf(fa);
        const Collider* b = ContactTracker::ColliderOf(fb);
        if (!a || !b) return true;
        int la = LayerIndex(a->gameObject().layer()), lb = LayerIndex(b->gameObject().layer());
        if (!(layerMasks[static_cast<size_t>(la)] & (1u << lb))) return false;
        return ignored.empty() || !ignored.count(KeyOf(a, b));
    }

    // Box2D calls this for joints it destroys along with a body, not for those released through
    // DestroyJoint.
    void SayGoodbye(b2Joint* joint) override {
        if (auto* h = reinterpret_cast<HingeJoint*>(joint->GetUserData().pointer)) h->OnJointLost();
    }

    void SayGoodbye(b2Fixture* fixture) override {
        // Colliders detach before their body goes; this only keeps a slip from dangling.
        if (Collider* c = ContactTracker::ColliderOf(fixture)) {
            auto& list = c->fixtures_;
            list.erase(std::remove(list.begin(), list.end(), fixture), list.end());
        }
    }

    void RefilterAll() {
        for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
    }
};

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<Impl>()), scene_(scene) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
PhysicsWorld::~PhysicsWorld() = default;

b2World& PhysicsWorld::world() { return impl_->world; }

Vec2 PhysicsWorld::gravity() const {
    b2Vec2 g = impl_->world.GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::setGravity(Vec2 g) { impl_->world.SetGravity({g.x, g.y}); }

bool PhysicsWorld::stepping() const { return impl_->contacts.stepping; }

void PhysicsWorld::FixedStep(float dt) {
    Impl& w = *impl_;
    // Shapes, implicit bodies, filtering and materials first: bodies may be adopted anew.
    std::vector<Ref<Collider>> reattach;
    const uint64_t layers = SceneObject::layerChanges(), materials = PhysicsMaterial2D::changes();
    const bool all = layers != w.layersSeen || materials != w.materialsSeen ||
                     effectorChanges_ != w.effectorsSeen;
    w.layersSeen = layers;
    w.materialsSeen = materials;
    w.effectorsSeen = effectorChanges_;
    // In the order of the list, as checking every collider would.
    std::vector<uint32_t>& checking = w.checking;
    // The swap hands over the list to check and leaves `flagged` free to collect indices for the
    // next step, while both buffers keep their capacity.
    checking.swap(w.flagged);
    w.flagged.clear();
    // Cleared before the checks, otherwise Note would refuse to list a collider again from within
    // the loop below.
    for (uint32_t i : checking) w.colliderFlags[i] &= static_cast<uint8_t>(~Impl::kListed);
    if (all) {
        checking.resize(w.colliders.size());
        for (size_t i = 0; i < checking.size(); ++i) checking[i] = static_cast<uint32_t>(i);
    } else {
        std::sort(checking.begin(), checking.end());
    }
    for (uint32_t i : checking) {
        uint8_t& flags = w.colliderFlags[i];
        // An index can still be listed after its reason is gone, as when kOnBelt was taken off
        // between steps.
        if (!all && !(flags & (Impl::kMoved | Impl::kOnBelt))) continue;
        // Cleared before PreStep, so that a move marked during the call stays for the next step.
        flags &= static_cast<uint8_t>(~Impl::kMoved);
        if (!w.colliders[i]->PreStep()) reattach.emplace_back(w.colliders[i]);
        if (flags & Impl::kOnBelt) w.Note(i);  // looks again at the next step
    }
    // Reattaching waits until the checks are over; a Ref that yields nothing by then is skipped.
    for (auto& r : reattach) {
        if (Collider* c = r.get()) {
            c->Detach();
            c->Attach();
        }
    }
    for (size_t i = 0; i < w.hinges.size(); ++i) w.hinges[i]->PreStep();
    // A body's pre-step touches only its own Box2D body, so whether it is awake is known as
    // soon as its own pre-step is done. Static bodies never count as moving (below), whatever
    // Box2D says of them.
    for (size_t i = 0; i < w.bodies.size(); ++i) {
        Body2D* b = w.bodies[i];
        b->PreStep(dt);
        b->awakeBeforeStep_ = b->type_ != BodyType::Static && b->body_ && b->body_->IsAwake();
    }
    if (beforeBox2DStep_) beforeBox2DStep_(dt);
    // Box2D allows no bodies, fixtures or joints to be made or destroyed inside Step. The flag
    // covers exactly that call and is off again when event handlers run.
    w.contacts.stepping = true;
    w.world.Step(dt, kVelocityIterations, kPositionIterations);
    w.contacts.stepping = false;

    // Parents first, so that a child body's own pose is what stays on its transform. A body's
    // post-step, like its pre-step, touches only its own Box2D body.
    auto& moving = w.moving;
    moving.clear();
    for (Body2D* b : w.bodies) {
        b->PostStep();
        // Both states count: a body that fell asleep during the step may still have moved in it,
        // and one that was asleep before may have been woken by a contact.
        if (b->type_ != BodyType::Static && b->body_->IsEnabled() &&
            (b->awakeBeforeStep_ || b->body_->IsAwake()))
            moving.emplace_back(b->Depth(), b);
    }
    auto shallower = [](const auto& x, const auto& y) { return x.first < y.first; };
    // Depths 0, 1, 0 become 0, 0, 1; bodies of equal depth keep their order of registration. The
    // check avoids sorting a list already in order.
    if (!std::is_sorted(moving.begin(), moving.end(), shallower))
        std::stable_sort(moving.begin(), moving.end(), shallower);
    for (auto& [depth, b] : moving) b->WriteBack();

    // Events go out after the write-back, so handlers see the transforms of this step.
    w.contacts.AfterStep();
    w.contacts.Dispatch();
}

// Box2D first offers the fixtures near the circle's bounding box, then an exact shape test
// decides. A collider with several touching fixtures is found several times, and sorting by id
// puts those repeats side by side for std::unique.
std::vector<Collider*> PhysicsWorld::OverlapCircleAll(Vec2 center, float radius,
                                                      int layerMask) const {
    struct Query : b2QueryCallback {
        b2CircleShape circle;
        b2Transform xf;
        uint32_t mask = 0;
        bool triggers = true;
        std::vector<Collider*> found;
        bool ReportFixture(b2Fixture* f) override {
            Collider* c = ContactTracker::ColliderOf(f);
            if (!c || (f->IsSensor() && !triggers)) return true;
            if (!(mask & (1u << LayerIndex(c->gameObject().layer())))) return true;
            const b2Shape* shape = f->GetShape();
            for (int32 child = 0; child < shape->GetChildCount(); ++child) {
                if (b2TestOverlap(&circle, 0, shape, child, xf, f->GetBody()->GetTransform())) {
                    found.push_back(c);
                    break;
                }
            }
            return true;
        }
    } q;
    q.circle.m_p.Set(center.x, center.y);
    q.circle.m_radius = std::max(radius, 0.0f);
    // The circle's centre is already in world space, so its transform stays the identity.
    q.xf.SetIdentity();
    q.mask = static_cast<uint32_t>(layerMask);
    q.triggers = queriesHitTriggers;
    b2AABB box;
    box.lowerBound.Set(center.x - radius, center.y - radius);
    box.upperBound.Set(center.x + radius, center.y + radius);
    impl_->world.QueryAABB(&q, box);
    std::sort(q.found.begin(), q.found.end(),
              [](Collider* a, Collider* b) { return a->instanceId() < b->instanceId(); });
    q.found.erase(std::unique(q.found.begin(), q.found.end()), q.found.end());
    return q.found;
}

// Null pointers or the same collider twice do nothing. The pair stays ignored until it is allowed
// again or ForgetCollider drops it.
void PhysicsWorld::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    if (!a || !b || a == b) return;
    auto key = Impl::KeyOf(a, b);
    if (ignore)
        impl_->ignored.insert(key);
    else
        impl_->ignored.erase(key);
    // Refilter flags the fixtures' contacts for the filter and lets new pairs be found.
    for (b2Fixture* f : a->fixtures()) f->Refilter();
    for (b2Fixture* f : b->fixtures()) f->Refilter();
}

bool PhysicsWorld::IsIgnored(const Collider* a, const Collider* b) const {
    return a && b && impl_->ignored.count(Impl::KeyOf(a, b)) > 0;
}

// For layers 2 and 5 this changes bit 5 of entry 2 and bit 2 of entry 5. As both always change
// together, comparing entry a alone tells whether anything changed, and a call that changes
// nothing skips the costly refiltering.
void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
    size_t a = static_cast<size_t>(LayerIndex(layerA)), b = static_cast<size_t>(LayerIndex(layerB));
    uint32_t before = impl_->layerMasks[a];
    if (collide) {
        impl_->layerMasks[a] |= 1u << b;
        impl_->layerMasks[b] |= 1u << a;
    } else {
        impl_->layerMasks[a] &= ~(1u << b);
        impl_->layerMasks[b] &= ~(1u << a);
    }
    if (impl_->layerMasks[a] != before) impl_->RefilterAll();
}

bool PhysicsWorld::GetLayerCollision(int layerA, int layerB) const {
    return (impl_->layerMasks[static_cast<size_t>(LayerIndex(layerA))] &
            (1u << LayerIndex(layerB))) != 0;
}

void PhysicsWorld::AddBody(Body2D* b) { impl_->bodies.push_back(b); }

void PhysicsWorld::RemoveBody(Body2D* b) {
    auto& v = impl_->bodies;
    v.erase(std::remove(v.begin(), v.end(), b), v.end());
}

// A new collider starts as moved and listed, so the next step checks it. Its flags must be in
// place before Note reads them.
void PhysicsWorld::AddCollider(Collider* c) {
    c->worldIndex_ = impl_->colliders.size();
    impl_->colliders.push_back(c);
    impl_->colliderFlags.push_back(Impl::kMoved);
    impl_->Note(c->worldIndex_);
}

// Does nothing for a collider that is not in the list. With A, B, C at 0, 1, 2 and C flagged,
// removing A moves C to 1 and `flagged` becomes [1].
void PhysicsWorld::RemoveCollider(Collider* c) {
    auto& v = impl_->colliders;
    auto it = std::find(v.begin(), v.end(), c);
    if (it == v.end()) return;
    size_t i = static_cast<size_t>(it - v.begin());
    v.erase(it);
    impl_->colliderFlags.erase(impl_->colliderFlags.begin() + static_cast<std::ptrdiff_t>(i));
    for (; i < v.size(); ++i) v[i]->worldIndex_ = i;
    // The indices after it moved down: list the flagged ones again.
    impl_->flagged.clear();
    for (size_t j = 0; j < v.size(); ++j) {
        uint8_t& flags = impl_->colliderFlags[j];
        flags &= static_cast<uint8_t>(~Impl::kListed);
        if (flags) impl_->Note(j);
    }
}

// The index must be the collider's current worldIndex_; it is not range-checked.
void PhysicsWorld::MarkColliderMoved(size_t index) {
    impl_->colliderFlags[index] |= Impl::kMoved;
    impl_->Note(index);
}

void PhysicsWorld::MarkColliderOnBelt(size_t index, bool onBelt) {
    uint8_t& flags = impl_->colliderFlags[index];
    // The index may stay in `flagged`; the next step passes over it unless another reason remains.
    if (!onBelt) {
        flags &= static_cast<uint8_t>(~Impl::kOnBelt);
        return;
    }
    flags |= Impl::kOnBelt;
    impl_->Note(index);
}

namespace {
// Shared by all worlds. Each compares it with its own materialsSeen, so one change reaches every
// world at its next step.
ChangeCount g_materialChanges;
}  // namespace

void PhysicsMaterial2D::MarkChanged() { g_materialChanges.Note(); }

uint64_t PhysicsMaterial2D::changes() { return g_materialChanges.value(); }

void PhysicsWorld::AddHinge(HingeJoint* h) { impl_->hinges.push_back(h); }

void PhysicsWorld::RemoveHinge(HingeJoint* h) {
    auto& v = impl_->hinges;
    v.erase(std::remove(v.begin(), v.end(), h), v.end());
}

// Walks the whole set because the id can be either half of a key; erase returns the next valid
// iterator.
void PhysicsWorld::ForgetCollider(const Collider* c) {
    auto& s = impl_->ignored;
    uint64_t id = c->instanceId();
    for (auto it = s.begin(); it != s.end();)
        it = (it->first == id || it->second == id) ? s.erase(it) : std::next(it);
}

// The change count only grows, so an effector added and removed between two steps is still noticed
// although effectors_ is back at its old value.
void PhysicsWorld::EffectorAdded() {
    ++effectors_;
    ++effectorChanges_;
    impl_->contacts.effectorsSeen = true;
}

void PhysicsWorld::EffectorRemoved() {
    --effectors_;
    ++effectorChanges_;
}

// Made on first use and then shared; the b2World owns it and frees it with itself.
b2Body* PhysicsWorld::GroundBody() {
    if (!impl_->ground) {
        b2BodyDef def;
        impl_->ground = impl_->world.CreateBody(&def);
    }
    return impl_->ground;
}

}  // namespace engine
