// Every shipped level played with its solution through the whole engine frame (behaviours, timers,
// UI, physics syncing and contact events) and, in the same run, the same world stepped by Box2D
// alone: a raw b2World built from the level's bodies, fixtures and joints when the line is
// released. Both cover the same physics steps, from the release until the attempt is decided.
//
// The game moves bodies Box2D would not (characters run, hazards turn, targets vanish, bodies
// are pushed to MovePosition targets by a velocity held for one step), so a copy left to itself
// soon differs from the level. In every fixed step, just before the engine's b2World steps, the
// raw world is therefore brought to the state Box2D is about to step (untimed: bodies added or
// removed, fixtures made anew, types, poses, velocities, forces, gravity scales, damping, sleep,
// materials, triggers, layers, and the contacts' manifolds the solver warm-starts from) and
// takes the same step (timed). Moving a static body the game moved by hand is timed too: it is
// Box2D's work the level needs, and the engine's frame does it as well. Belts drive the twin's
// contacts by the same tangent speed and friction the engine sets, pairs the level set to
// ignore each other are filtered out, and hinges are mirrored as they come and go, with their
// motors and limits.
//
// The twin follows a first, untimed play; the engine is then timed on a second play of the same
// frames with nothing of the benchmark inside its frame (the game is deterministic, and the
// replay is checked to take the same steps to the same outcome). "ratio" is engine frame time
// over raw step time; "ratio_in_engine" is engine frame time over the time Box2D reports for the
// engine's own steps (its listener callbacks included). Each is the least over the iterations,
// which all play the same frames.
//
// The levels are swept several times, one whole pass after another
// (INKGUARD_BENCH_LEVEL_PASSES, 3 unless set), so that each level's iterations are spread over
// the run: a slow spell of a shared machine, which can last seconds, then disturbs one pass of
// a level rather than every iteration of it. Each pass reports its own figures under the
// level's name; scripts/bench-report takes each side's least time over the passes.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "app/GameSession.h"
#include "app/Stroke.h"
#include "engine/core/FrameRate.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SurfaceEffector.h"
#include "engine/physics/internal/ContactTracker.h"
#include "flow/GameController.h"
#include "flow/Level.h"
#include "flow/LevelManager.h"
#include "tests/engine/physics/PhysicsWorldProbe.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Counts the fixed steps the scene runs and adds up the time Box2D reports for each.
class StepCounter : public engine::FixedStepSystem {
public:
    explicit StepCounter(engine::Scene& scene) : world_(engine::PhysicsWorld::Of(scene).world()) {}
    void FixedStep(float) override {
        ++steps;
        box2dMs += world_.GetProfile().step;
    }
    int steps = 0;
    double box2dMs = 0;

private:
    b2World& world_;
};

// How far the twin's own step may leave a body from the game's before it is put back (metres,
// radians). Putting a body back costs the twin's broad phase what the game's did not pay, and
// every reset stirs the contacts, so neither tiny nor large matches best: over the 40 levels
// 3 mm gave the twin's Box2D time closest to the game's (mean deviation 2.8 %, worst 13 %;
// 1 mm 3.1 % / 16 %, 1 cm 3.0 % / 29 %).
constexpr float kPoseTolerance = 3e-3f;

std::vector<const b2Fixture*> FixturesOf(const b2Body* b) {
    std::vector<const b2Fixture*> out;
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) out.push_back(f);
    return out;
}

bool SameFixtures(const b2Body* b, const std::vector<const b2Fixture*>& fixtures) {
    size_t i = 0;
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext(), ++i)
        if (i >= fixtures.size() || fixtures[i] != f) return false;
    return i == fixtures.size();
}

// A b2World with a twin of every body of the engine's world; its listener and filter do only
// what Box2D needs to play the level (belt drives, ignored pairs).
// Capture() is called as the engine's world is about to step: it adds and removes twins and
// notes the state of every engine body; Apply() later puts the oldest noted state on the twins.
class RawTwin : b2ContactListener, b2ContactFilter {
public:
    explicit RawTwin(engine::PhysicsWorld& physics)
        : physics_(physics), from_(physics.world()), world_(from_.GetGravity()) {
        NoteIgnoredPairs();
        world_.SetContactFilter(this);
        Capture();
        Apply();
    }
    b2World& world() { return world_; }

    void Capture() {
        Captured& captured = captured_.emplace_back();
        std::vector<State>& states = captured.bodies;
        states.reserve(twins_.size());
        for (auto& [engineBody, twin] : twins_) twin.seen = false;
        for (b2Body* b = from_.GetBodyList(); b; b = b->GetNext()) {
            auto it = twins_.find(b);
            // Fixtures made anew (a collider rebuilt, resized or swapped) make a new twin.
            if (it != twins_.end() && !SameFixtures(b, it->second.fixtures)) {
                Forget(it->second.body);
                twins_.erase(it);
                it = twins_.end();
            }
            if (it == twins_.end()) {
                it = twins_.emplace(b, Twin{nullptr, FixturesOf(b), true, {}, {}, false}).first;
                Copy(b, it->second);
            }
            it->second.seen = true;
            states.push_back(StateOf(*b, it->second));
        }
        for (auto it = twins_.begin(); it != twins_.end();) {
            if (it->second.seen) {
                ++it;
                continue;
            }
            Forget(it->second.body);
            it = twins_.erase(it);
        }
        MirrorJoints();
        // The contacts' manifolds, whose impulses the solver starts from: with them the twin
        // solves as the game's world does rather than from impulses of its own.
        std::unordered_map<const b2Fixture*, b2Fixture*> copyOf;
        for (auto& [engineBody, twin] : twins_)
            for (size_t i = 0; i < twin.fixtures.size(); ++i)
                copyOf[twin.fixtures[i]] = twin.copies[i];
        for (b2Contact* c = from_.GetContactList(); c; c = c->GetNext()) {
            auto a = copyOf.find(c->GetFixtureA()), b = copyOf.find(c->GetFixtureB());
            if (a == copyOf.end() || b == copyOf.end()) continue;
            captured.contacts.push_back({a->second, b->second, *c->GetManifold()});
        }
    }

    // The oldest captured state onto the twins. Returns the seconds spent moving static bodies
    // the game moved by hand.
    double Apply() {
        if (captured_.empty()) return 0;
        const Captured& captured = captured_.front();
        double moved = 0;
        for (const State& s : captured.bodies) moved += Match(s, *s.twin);
        if (!captured.contacts.empty()) {
            std::unordered_map<const b2Fixture*, std::vector<const ContactState*>> byA;
            for (const ContactState& c : captured.contacts) byA[c.a].push_back(&c);
            for (b2Contact* c = world_.GetContactList(); c; c = c->GetNext()) {
                auto it = byA.find(c->GetFixtureA());
                if (it == byA.end()) continue;
                for (const ContactState* e : it->second)
                    if (e->b == c->GetFixtureB()) *c->GetManifold() = e->manifold;
            }
        }
        captured_.erase(captured_.begin());
        return moved;
    }

private:
    // What the twin's contact callbacks know of one twin fixture (its user data).
    struct FixtureInfo {
        uint64_t collider = 0;  // the engine collider's id, 0 for none
        bool drives = false;    // a belt surface, running
        float speed = 0, friction = 0;
    };
    struct Twin {
        b2Body* body;
        std::vector<const b2Fixture*> fixtures;  // the engine body's, in order
        bool seen = true;
        std::vector<std::unique_ptr<FixtureInfo>> infos;  // in fixture order
        std::vector<b2Fixture*> copies;                   // the twin's, in the engine's order
        bool belts = false;                               // some fixture has a SurfaceEffector
    };
    // What the game may change on a fixture while it plays (materials, triggers, layers).
    struct FixtureState {
        float friction, restitution;
        bool sensor;
        b2Filter filter;
    };
    struct State {
        b2Body* twin;
        Twin* owner;
        std::vector<FixtureInfo> drives;  // for belts only
        std::vector<FixtureState> fixtures;
        b2BodyType type;
        bool enabled, fixedRotation, awake;
        b2MassData mass;
        float gravityScale, linearDamping, angularDamping, angle, angularVelocity;
        b2Vec2 position, linearVelocity;
        b2Vec2 force{0, 0};  // what the game applies for this step
    };

    State StateOf(const b2Body& e, Twin& twin) const {
        State s{twin.body,
                &twin,
                {},
                {},
                e.GetType(),
                e.IsEnabled(),
                e.IsFixedRotation(),
                e.IsAwake(),
                {},
                e.GetGravityScale(),
                e.GetLinearDamping(),
                e.GetAngularDamping(),
                e.GetAngle(),
                e.GetAngularVelocity(),
                e.GetPosition(),
                e.GetLinearVelocity()};
        e.GetMassData(&s.mass);
        if (auto* body = reinterpret_cast<const engine::Body2D*>(
                const_cast<b2Body&>(e).GetUserData().pointer)) {
            engine::Vec2 f = body->stepForce();
            s.force.Set(f.x, f.y);
        }
        for (const b2Fixture* f = e.GetFixtureList(); f; f = f->GetNext())
            s.fixtures.push_back(
                {f->GetFriction(), f->GetRestitution(), f->IsSensor(), FilterOf(f)});
        if (twin.belts) {
            // The twin's infos are in the order of the engine body's fixtures.
            size_t i = 0;
            for (const b2Fixture* f = e.GetFixtureList(); f; f = f->GetNext(), ++i) {
                FixtureInfo now = *twin.infos[i];
                now.drives = false;
                if (const engine::Collider* c = engine::ContactTracker::ColliderOf(f)) {
                    auto* belt = c->gameObject().GetComponent<engine::SurfaceEffector>();
                    if (belt && belt->isActiveAndEnabled()) {
                        now.drives = true;
                        now.speed = belt->speed;
                        now.friction = belt->forceScale;
                    }
                }
                s.drives.push_back(now);
            }
        }
        return s;
    }

    // A twin destroyed while captured states still name it.
    void Forget(b2Body* twin) {
        for (b2JointEdge* e = twin->GetJointList(); e; e = e->next)
            for (auto it = joints_.begin(); it != joints_.end(); ++it)
                if (it->second == e->joint) {
                    joints_.erase(it);
                    break;
                }
        for (auto& captured : captured_) {
            auto& states = captured.bodies;
            states.erase(std::remove_if(states.begin(), states.end(),
                                        [&](const State& s) { return s.twin == twin; }),
                         states.end());
            auto& contacts = captured.contacts;
            contacts.erase(std::remove_if(contacts.begin(), contacts.end(),
                                          [&](const ContactState& c) {
                                              return c.a->GetBody() == twin ||
                                                     c.b->GetBody() == twin;
                                          }),
                           contacts.end());
        }
        world_.DestroyBody(twin);
    }

    void Copy(const b2Body* b, Twin& twin) {
        b2BodyDef def;
        def.type = b->GetType();
        def.position = b->GetPosition();
        def.angle = b->GetAngle();
        def.bullet = b->IsBullet();
        def.allowSleep = b->IsSleepingAllowed();
        b2Body* copy = world_.CreateBody(&def);
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            b2FixtureDef fd;
            fd.shape = f->GetShape();  // CreateFixture clones it
            fd.density = f->GetDensity();
            fd.friction = f->GetFriction();
            fd.restitution = f->GetRestitution();
            fd.restitutionThreshold = f->GetRestitutionThreshold();
            fd.isSensor = f->IsSensor();
            fd.filter = FilterOf(f);
            auto info = std::make_unique<FixtureInfo>();
            if (const engine::Collider* c = engine::ContactTracker::ColliderOf(f)) {
                info->collider = c->instanceId();
                if (c->gameObject().GetComponent<engine::SurfaceEffector>()) twin.belts = true;
            }
            fd.userData.pointer = reinterpret_cast<uintptr_t>(info.get());
            twin.infos.push_back(std::move(info));
            twin.copies.push_back(copy->CreateFixture(&fd));
        }
        twin.body = copy;
        if (twin.belts) world_.SetContactListener(this);
    }

    static const FixtureInfo* InfoOf(b2Fixture* f) {
        return reinterpret_cast<const FixtureInfo*>(f->GetUserData().pointer);
    }

    // The belt drive, as the engine sets it on every contact before it is solved.
    void PreSolve(b2Contact* contact, const b2Manifold*) override {
        const FixtureInfo* a = InfoOf(contact->GetFixtureA());
        const FixtureInfo* b = InfoOf(contact->GetFixtureB());
        const FixtureInfo* drive = a->drives ? a : b->drives ? b : nullptr;
        if (drive) {
            contact->SetTangentSpeed(drive->speed);
            contact->SetFriction(drive->friction);
        } else {
            contact->SetTangentSpeed(0);
            contact->ResetFriction();
        }
    }

    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        if (!b2ContactFilter::ShouldCollide(fa, fb)) return false;
        if (ignored_.empty()) return true;
        uint64_t x = InfoOf(fa)->collider, y = InfoOf(fb)->collider;
        return !ignored_.count(x < y ? std::pair{x, y} : std::pair{y, x});
    }

    // The pairs the level set to ignore each other (they are set as it starts).
    void NoteIgnoredPairs() {
        std::vector<const engine::Collider*> all;
        for (b2Body* b = from_.GetBodyList(); b; b = b->GetNext())
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
                if (const engine::Collider* c = engine::ContactTracker::ColliderOf(f))
                    all.push_back(c);
        for (size_t i = 0; i < all.size(); ++i)
            for (size_t j = i + 1; j < all.size(); ++j)
                if (all[i] != all[j] && physics_.IsIgnored(all[i], all[j])) {
                    uint64_t x = all[i]->instanceId(), y = all[j]->instanceId();
                    ignored_.insert(x < y ? std::pair{x, y} : std::pair{y, x});
                }
    }

    // The engine filters pairs by its layer matrix in a callback; Box2D alone does it with
    // category and mask bits (16 of them, enough for the layers the levels use).
    b2Filter FilterOf(const b2Fixture* f) const {
        b2Filter filter = f->GetFilterData();
        auto* collider = reinterpret_cast<const engine::Collider*>(
            const_cast<b2Fixture*>(f)->GetUserData().pointer);
        if (!collider) return filter;
        int layer = collider->gameObject().layer();
        if (layer < 0 || layer >= 16) return filter;
        filter.categoryBits = static_cast<uint16>(1u << layer);
        filter.maskBits = 0;
        for (int other = 0; other < 16; ++other)
            if (physics_.GetLayerCollision(layer, other))
                filter.maskBits = static_cast<uint16>(filter.maskBits | (1u << other));
        return filter;
    }

    // Returns the seconds spent moving a static body the game moved by hand (that move is
    // Box2D's work the level needs, done inside the engine's frame too).
    static double Match(const State& e, b2Body& t) {
        double moved = 0;
        if (t.GetType() != e.type) t.SetType(e.type);
        if (t.IsEnabled() != e.enabled) t.SetEnabled(e.enabled);
        if (t.IsFixedRotation() != e.fixedRotation) t.SetFixedRotation(e.fixedRotation);
        if (e.type == b2_dynamicBody) {
            b2MassData tm;
            t.GetMassData(&tm);
            if (e.mass.mass != tm.mass || e.mass.I != tm.I || e.mass.center != tm.center)
                t.SetMassData(&e.mass);
        }
        t.SetGravityScale(e.gravityScale);
        t.SetLinearDamping(e.linearDamping);
        t.SetAngularDamping(e.angularDamping);
        // A pose the twin's own step already matches is left alone: SetTransform costs a
        // broad-phase update that the engine's world did not pay.
        b2Vec2 d = t.GetPosition() - e.position;
        if (d.LengthSquared() > kPoseTolerance * kPoseTolerance ||
            std::fabs(t.GetAngle() - e.angle) > kPoseTolerance) {
            auto t0 = Clock::now();
            t.SetTransform(e.position, e.angle);
            if (e.type == b2_staticBody) moved = Seconds(t0, Clock::now());
        }
        t.SetLinearVelocity(e.linearVelocity);
        t.SetAngularVelocity(e.angularVelocity);
        if (t.IsAwake() != e.awake) t.SetAwake(e.awake);
        if (e.force.x != 0 || e.force.y != 0) t.ApplyForceToCenter(e.force, true);
        for (size_t i = 0; i < e.drives.size(); ++i) *e.owner->infos[i] = e.drives[i];
        for (size_t i = 0; i < e.fixtures.size(); ++i) {
            const FixtureState& f = e.fixtures[i];
            b2Fixture* copy = e.owner->copies[i];
            if (copy->GetFriction() != f.friction || copy->GetRestitution() != f.restitution) {
                copy->SetFriction(f.friction);
                copy->SetRestitution(f.restitution);
                // Contacts mix their materials when made; the engine mixes existing ones again.
                for (b2ContactEdge* ce = t.GetContactList(); ce; ce = ce->next) {
                    ce->contact->ResetFriction();
                    ce->contact->ResetRestitution();
                }
            }
            if (copy->IsSensor() != f.sensor) copy->SetSensor(f.sensor);
            const b2Filter& now = copy->GetFilterData();
            if (now.categoryBits != f.filter.categoryBits || now.maskBits != f.filter.maskBits ||
                now.groupIndex != f.filter.groupIndex)
                copy->SetFilterData(f.filter);
        }
        return moved;
    }

    // Hinges added since the last capture are copied, removed ones destroyed.
    void MirrorJoints() {
        std::unordered_map<const b2Joint*, bool> live;
        for (b2Joint* j = from_.GetJointList(); j; j = j->GetNext()) {
            if (j->GetType() != e_revoluteJoint) continue;
            live[j] = true;
            auto it = joints_.find(j);
            if (it == joints_.end()) {
                joints_[j] = CopyJoint(j);
                continue;
            }
            // Motors and limits the game changes as it plays.
            auto* e = static_cast<b2RevoluteJoint*>(j);
            auto* t = static_cast<b2RevoluteJoint*>(it->second);
            if (t->IsMotorEnabled() != e->IsMotorEnabled()) t->EnableMotor(e->IsMotorEnabled());
            if (t->GetMotorSpeed() != e->GetMotorSpeed()) t->SetMotorSpeed(e->GetMotorSpeed());
            if (t->GetMaxMotorTorque() != e->GetMaxMotorTorque())
                t->SetMaxMotorTorque(e->GetMaxMotorTorque());
            if (t->IsLimitEnabled() != e->IsLimitEnabled()) t->EnableLimit(e->IsLimitEnabled());
            if (t->GetLowerLimit() != e->GetLowerLimit() ||
                t->GetUpperLimit() != e->GetUpperLimit())
                t->SetLimits(e->GetLowerLimit(), e->GetUpperLimit());
        }
        for (auto it = joints_.begin(); it != joints_.end();) {
            if (live.count(it->first)) {
                ++it;
                continue;
            }
            world_.DestroyJoint(it->second);
            it = joints_.erase(it);
        }
    }

    b2Joint* CopyJoint(b2Joint* j) {
        auto* r = static_cast<b2RevoluteJoint*>(j);
        b2RevoluteJointDef def;
        def.bodyA = twins_.at(r->GetBodyA()).body;
        def.bodyB = twins_.at(r->GetBodyB()).body;
        def.localAnchorA = r->GetLocalAnchorA();
        def.localAnchorB = r->GetLocalAnchorB();
        def.referenceAngle = r->GetReferenceAngle();
        def.enableLimit = r->IsLimitEnabled();
        def.lowerAngle = r->GetLowerLimit();
        def.upperAngle = r->GetUpperLimit();
        def.enableMotor = r->IsMotorEnabled();
        def.motorSpeed = r->GetMotorSpeed();
        def.maxMotorTorque = r->GetMaxMotorTorque();
        def.collideConnected = r->GetCollideConnected();
        return world_.CreateJoint(&def);
    }

    const engine::PhysicsWorld& physics_;
    b2World& from_;
    b2World world_;
    std::unordered_map<const b2Body*, Twin> twins_;
    struct ContactState {
        b2Fixture *a, *b;  // the twin's fixtures, in the game's contact's order
        b2Manifold manifold;
    };
    struct Captured {
        std::vector<State> bodies;
        std::vector<ContactState> contacts;
    };
    std::vector<Captured> captured_;
    std::unordered_map<const b2Joint*, b2Joint*> joints_;  // engine's hinge to the twin's
    std::set<std::pair<uint64_t, uint64_t>> ignored_;
};

void PlayLevel(benchmark::State& state, int level) {
    SessionOptions options;
    options.quietLog = true;
    Stroke stroke;
    std::string why;
    if (!LoadSolution(level, stroke, &why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    // Every iteration replays the same frames, so the least time of each side is the one least
    // disturbed by the rest of the machine; the ratios are taken from those.
    double engineSeconds = 1e30, rawSeconds = 1e30, insideMs = 1e30;
    int64_t frames = 0, steps = 0;
    for (auto _ : state) {
        // First the twin: the game's world is played untimed and, as it is about to step, noted
        // for the twin, which then takes the same steps, timed.
        double rawTime = 0;
        int played = 0, twinSteps = 0;
        AttemptRecord twinOutcome;
        {
            auto session = GameSession::OpenLevel(options, level, &why);
            if (!session) {
                state.SkipWithError(why.c_str());
                return;
            }
            PlayStroke(*session, stroke);
            auto& physics = engine::PhysicsWorld::Of(session->scene());
            RawTwin raw(physics);
            std::vector<float> dts;
            engine::PhysicsWorldProbe::SetBeforeBox2DStep(physics, [&](float dt) {
                raw.Capture();
                dts.push_back(dt);
            });
            const auto& attempts = GameController::Instance()->attempts().records();
            const int limit =
                (LevelManager::Instance()->curLevel()->maxTimeCount + 6) * engine::kFrameRate;
            for (; played < limit && attempts.empty(); ++played) {
                session->Frame();
                for (float dt : dts) {
                    rawTime += raw.Apply();
                    auto t0 = Clock::now();
                    raw.world().Step(dt, 8, 3);
                    rawTime += Seconds(t0, Clock::now());
                    ++twinSteps;
                }
                dts.clear();
            }
            engine::PhysicsWorldProbe::SetBeforeBox2DStep(physics, nullptr);
            if (!attempts.empty()) twinOutcome = attempts.front();
        }
        // Then the same frames through the engine alone, timed frame by frame, with nothing of
        // the benchmark's inside it.
        auto session = GameSession::OpenLevel(options, level, &why);
        if (!session) {
            state.SkipWithError(why.c_str());
            return;
        }
        PlayStroke(*session, stroke);
        auto& counter = session->scene().System<StepCounter>();
        const auto& attempts = GameController::Instance()->attempts().records();
        double engineTime = 0;
        const double insideBefore = counter.box2dMs;
        const int stepsBefore = counter.steps;
        for (int f = 0; f < played; ++f) {
            auto t0 = Clock::now();
            session->Frame();
            engineTime += Seconds(t0, Clock::now());
        }
        const int timedSteps = counter.steps - stepsBefore;
        // The engine is deterministic: the timed replay must be the play the twin followed.
        if (timedSteps != twinSteps || attempts.size() != (twinOutcome.level ? 1u : 0u) ||
            (!attempts.empty() && (attempts.front().result != twinOutcome.result ||
                                   attempts.front().time != twinOutcome.time))) {
            state.SkipWithError("the timed replay differs from the play the twin followed");
            return;
        }
        state.SetIterationTime(engineTime);
        engineSeconds = std::min(engineSeconds, engineTime);
        rawSeconds = std::min(rawSeconds, rawTime);
        insideMs = std::min(insideMs, counter.box2dMs - insideBefore);
        frames = played;
        steps = timedSteps;
    }
    auto perStep = [&](double seconds) { return 1e6 * seconds / static_cast<double>(steps); };
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["engine_us_per_step"] = perStep(engineSeconds);
    state.counters["raw_us_per_step"] = perStep(rawSeconds);
    state.counters["box2d_in_engine_us_per_step"] = perStep(insideMs / 1e3);
    state.counters["ratio"] = rawSeconds > 0 ? engineSeconds / rawSeconds : 0;
    state.counters["ratio_in_engine"] = insideMs > 0 ? engineSeconds / (insideMs / 1e3) : 0;
}

int PositiveFromEnvironment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : fallback;
}

// One benchmark per level file and pass, registered before main runs.
const bool kRegistered = [] {
    namespace fs = std::filesystem;
    int count = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(INKGUARD_CONTENT_DIR) / "levels", ec))
        if (entry.path().extension() == ".json") ++count;
    const int passes = PositiveFromEnvironment("INKGUARD_BENCH_LEVEL_PASSES", 3);
    const int iterations = PositiveFromEnvironment("INKGUARD_BENCH_LEVEL_ITERATIONS", 20);
    for (int pass = 0; pass < passes; ++pass) {
        for (int level = 1; level <= count; ++level) {
            char name[32];
            std::snprintf(name, sizeof name, "Level/%03d", level);
            benchmark::RegisterBenchmark(name, PlayLevel, level)
                ->UseManualTime()
                ->Iterations(iterations)
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

}  // namespace
