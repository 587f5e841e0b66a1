#pragma once
// Box2D's contact listener for one world: records what began and ended during a step and sends
// it to behaviours after the step, when the world may be changed again.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include <box2d/b2_world_callbacks.h>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsTypes.h"

class b2Fixture;

namespace engine {

class Behaviour;
class Collider;
class SurfaceEffector;

/// Counts touching Box2D contacts per collider pair: the pair's enter (or trigger enter) is the
/// first of them beginning, its exit the last one ending. Box2D also ends contacts outside the
/// step, while code destroys fixtures or bodies, changes a body type or disables a body; those
/// only mark the pair, and nothing in them touches anything but the pair's counters (the
/// fixtures are being freed). If the pair touches again during the next step nothing is sent;
/// otherwise its exit is sent then, if both colliders are still in the world.
class ContactTracker : public b2ContactListener {
public:
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

    /// Set around b2World::Step.
    bool stepping = false;
    /// Set once a SurfaceEffector exists; PreSolve does nothing before.
    bool effectorsSeen = false;

    /// Ends the pairs that code took apart and that did not touch again during the step.
    void AfterStep();
    /// Sends the recorded events in the order Box2D began and ended them, to behaviours on each
    /// collider's object and on its body's object. Handlers may change the world and the scene.
    /// An event goes to the receivers both sides had when its turn came, even if a handler of
    /// the first side switches the second off; an event whose collider left the world before its
    /// turn, or was destroyed, is not sent.
    void Dispatch();

    static Collider* ColliderOf(const b2Fixture* f);

private:
    using Key = std::pair<uint64_t, uint64_t>;
    struct Pair {
        Ref<Collider> a, b;
        int touching = 0;
        bool trigger = false;
        bool endedOutsideStep = false;
    };
    enum class Kind { Enter, Exit, Trigger };
    struct Event {
        Kind kind;
        Ref<Collider> a, b;
        Vec2 normal;    // from a towards b
        Vec2 relative;  // b's velocity minus a's
    };
    struct Receiver {
        Ref<Behaviour> behaviour;
        Collision2D info;
        Ref<Collider> other;
    };
    /// The effector driving contacts with this collider, if it is enabled.
    static SurfaceEffector* DriveOf(const Collider* c);
    static Key KeyOf(const Collider* a, const Collider* b);
    /// The behaviours of one side that hear the event, each with what it is told.
    void Collect(const Event& e, bool fromA, std::vector<Receiver>& out) const;
    static void Send(const Event& e, const Receiver& r);

    std::map<Key, Pair> pairs_;
    std::vector<Key> endedOutside_;
    std::vector<Event> events_;
};

}  // namespace engine
