#include "engine/physics/internal/ContactTracker.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SurfaceEffector.h"
#include "engine/physics/internal/Box2DMath.h"

namespace engine {

namespace {

Vec2 RelativeVelocity(const b2Contact& c) {
    return FromB2(c.GetFixtureB()->GetBody()->GetLinearVelocity() -
                  c.GetFixtureA()->GetBody()->GetLinearVelocity());
}

}  // namespace

SurfaceEffector* ContactTracker::DriveOf(const Collider* c) {
    if (!c) return nullptr;
    SurfaceEffector* e = c->effector_.get();
    return e && e->isActiveAndEnabled() ? e : nullptr;
}

Collider* ContactTracker::ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

ContactTracker::Key ContactTracker::KeyOf(const Collider* a, const Collider* b) {
    uint64_t x = a->instanceId(), y = b->instanceId();
    return x < y ? Key{x, y} : Key{y, x};
}

void ContactTracker::BeginContact(b2Contact* contact) {
    Collider* a = ColliderOf(contact->GetFixtureA());
    Collider* b = ColliderOf(contact->GetFixtureB());
    if (!a || !b) return;
    Pair& p = pairs_[KeyOf(a, b)];
    if (p.touching++ > 0) return;
    if (p.endedOutsideStep) {
        // The same pair touching again after code rebuilt a shape or retyped a body.
        p.endedOutsideStep = false;
        return;
    }
    p.a = a;
    p.b = b;
    p.trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    b2WorldManifold wm;
    wm.normal.SetZero();
    contact->GetWorldManifold(&wm);
    events_.push_back({p.trigger ? Kind::Trigger : Kind::Enter, p.a, p.b, FromB2(wm.normal),
                       RelativeVelocity(*contact)});
}

void ContactTracker::EndContact(b2Contact* contact) {
    // Outside the step the fixtures may be on their way out: only the ids are read here.
    Collider* a = ColliderOf(contact->GetFixtureA());
    Collider* b = ColliderOf(contact->GetFixtureB());
    if (!a || !b) return;
    Key key = KeyOf(a, b);
    auto it = pairs_.find(key);
    if (it == pairs_.end()) return;
    Pair& p = it->second;
    if (--p.touching > 0) return;
    if (!stepping) {
        p.endedOutsideStep = true;
        endedOutside_.push_back(key);
        return;
    }
    if (!p.trigger) {
        Vec2 rel = RelativeVelocity(*contact);
        bool sameOrder = p.a.get() == a;
        events_.push_back({Kind::Exit, p.a, p.b, {}, sameOrder ? rel : -rel});
    }
    pairs_.erase(it);
}

void ContactTracker::PreSolve(b2Contact* contact, const b2Manifold*) {
    if (!effectorsSeen) return;
    SurfaceEffector* e = DriveOf(ColliderOf(contact->GetFixtureA()));
    if (!e) e = DriveOf(ColliderOf(contact->GetFixtureB()));
    // Box2D's solver drives the tangential velocity of B relative to A, along the normal turned
    // clockwise, to the tangent speed. Swapping A and B flips both, so the speed needs no sign
    // fix: on the effector's top surface the other body moves along the effector's right.
    if (e) {
        contact->SetTangentSpeed(e->speed);
        contact->SetFriction(e->forceScale);
    } else {
        contact->SetTangentSpeed(0);
        contact->ResetFriction();
    }
}

void ContactTracker::AfterStep() {
    for (const Key& key : endedOutside_) {
        auto it = pairs_.find(key);
        if (it == pairs_.end() || !it->second.endedOutsideStep || it->second.touching > 0) continue;
        Pair& p = it->second;
        if (!p.trigger && p.a && p.b) events_.push_back({Kind::Exit, p.a, p.b, {}, {}});
        pairs_.erase(it);
    }
    endedOutside_.clear();
}

void ContactTracker::Dispatch() {
    if (events_.empty()) return;
    std::vector<Event> events = std::move(events_);
    events_.clear();
    for (const Event& e : events) {
        // Both sides' receivers are taken before either hears the event: what the first
        // receiver does (kill the other side, switch it off) must not hide the contact from it.
        std::vector<Receiver> receivers;
        Collect(e, true, receivers);
        Collect(e, false, receivers);
        for (const Receiver& r : receivers) Send(e, r);
    }
}

void ContactTracker::Collect(const Event& e, bool fromA, std::vector<Receiver>& out) const {
    Collider* self = fromA ? e.a.get() : e.b.get();
    Collider* other = fromA ? e.b.get() : e.a.get();
    if (!self || !other || !self->Live() || !other->Live()) return;

    Collision2D info;
    info.collider = other;
    Body2D* otherBody = other->attachedBody();
    info.rigidbody = otherBody;
    info.gameObject = otherBody ? &otherBody->gameObject() : &other->gameObject();
    info.otherCollider = self;
    info.normal = fromA ? e.normal : -e.normal;
    info.relativeVelocity = fromA ? e.relative : -e.relative;

    auto collect = [&](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        for (auto& c : o.components())
            if (Behaviour* b = c->asBehaviour(); b && b->hearsContacts())
                out.push_back({b, info, other});
    };
    collect(self->gameObject());
    Body2D* selfBody = self->attachedBody();
    if (selfBody && &selfBody->gameObject() != &self->gameObject()) collect(selfBody->gameObject());
}

void ContactTracker::Send(const Event& e, const Receiver& r) {
    // A receiver or a collider destroyed by an earlier handler is gone; one that was only
    // switched off still hears the contact it was part of.
    Behaviour* b = r.behaviour.get();
    if (!b || !e.a || !e.b || !r.other) return;
    switch (e.kind) {
        case Kind::Enter:
            b->OnCollisionEnter(r.info);
            break;
        case Kind::Exit:
            b->OnCollisionExit(r.info);
            break;
        case Kind::Trigger:
            b->OnTriggerEnter(*r.other);
            break;
    }
}

}  // namespace engine
