/*
 * Drives a scene frame by frame and checks what its objects, behaviours, timers and transforms
 * report. In the fixture tests, recorder behaviours append their hook calls to a log reached
 * through a global pointer, and the tests compare it with an expected order. AddComponent can
 * already log Awake and OnEnable, so tests that care about later calls clear the log first.
 * Several frame lengths are chosen against a physics step of 0.02 s. The transform tests build
 * their own scene and compare poses with hand-worked numbers or a second calculation.
 */
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"

using namespace engine;

namespace {

// Null outside the fixture tests. Say checks for that, so a Recorder can outlive the log without
// writing to it.
std::vector<std::string>* g_log = nullptr;

class Recorder : public Behaviour {
public:
    std::string id = "r";
    void Awake() override { Say("Awake"); }
    void OnEnable() override { Say("OnEnable"); }
    void Start() override { Say("Start"); }
    void FixedUpdate() override { Say("FixedUpdate"); }
    void Update() override { Say("Update"); }
    void OnDisable() override { Say("OnDisable"); }
    void OnDestroy() override { Say("OnDestroy"); }

private:
    void Say(const char* what) {
        if (g_log) g_log->push_back(id + ":" + what);
    }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { g_log = &log; }
    // googletest calls this before it destroys the fixture's members, so any hooks run while the
    // scene is torn down log nothing.
    void TearDown() override { g_log = nullptr; }
    std::vector<std::string> log;
    Scene scene;
};

TEST_F(SceneTest, LifecycleRunsInPlatformOrder) {
    SceneObject* o = scene.CreateObject("a");
    o->AddComponent<Recorder>();
    EXPECT_EQ(log, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    log.clear();
    scene.Frame(0.02);  // exactly one physics step
    EXPECT_EQ(log, (std::vector<std::string>{"r:Start", "r:FixedUpdate", "r:Update"}));
    log.clear();
    o->SetActive(false);
    scene.Frame(0.02);
    // Only queues the object; OnDestroy comes in the next frame. OnDisable is not repeated, as
    // SetActive(false) has already caused it.
    scene.Destroy(o);
    EXPECT_EQ(log, (std::vector<std::string>{"r:OnDisable"}));
    scene.Frame(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"r:OnDisable", "r:OnDestroy"}));
}

TEST_F(SceneTest, InactiveObjectAwakesWhenFirstActivated) {
    SceneObject* parent = scene.CreateObject("p");
    // The child's own flag stays on, yet an inactive parent is enough to hold back even Awake
    // until the parent is activated.
    parent->SetActive(false);
    SceneObject* child = scene.CreateObject("c", parent);
    child->AddComponent<Recorder>();
    scene.Frame(0.02);
    EXPECT_TRUE(log.empty());
    parent->SetActive(true);
    scene.Frame(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:Start", "r:FixedUpdate",
                                             "r:Update"}));
}

TEST_F(SceneTest, DisabledBehaviourStartsOnlyOnceEnabled) {
    SceneObject* o = scene.CreateObject("a");
    auto* r = o->AddComponent<Recorder>();
    // AddComponent has already run Awake and OnEnable, so Start alone is pending, and it must stay
    // pending through the frame below.
    r->setEnabled(false);
    scene.Frame(1.0 / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:OnDisable"}));
    log.clear();
    r->setEnabled(true);
    scene.Frame(1.0 / 60);
    EXPECT_EQ(log.front(), "r:OnEnable");
    // Checking just the first two entries keeps the test independent of whether a physics step
    // falls within this 1/60 s frame.
    EXPECT_EQ(log[1], "r:Start");
}

TEST_F(SceneTest, DestructionIsDeferredAndRefsEmptyAfterwards) {
    SceneObject* parent = scene.CreateObject("p");
    SceneObject* child = scene.CreateObject("c", parent);
    Ref<SceneObject> parentRef(parent), childRef(child);
    Ref<Recorder> comp(child->AddComponent<Recorder>());
    scene.Destroy(parent);
    EXPECT_TRUE(parentRef);  // still there until the end of the frame
    EXPECT_EQ(parent->transform().childCount(), 1);
    scene.Frame(1.0 / 60);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(comp);
    EXPECT_TRUE(comp == nullptr);
    EXPECT_EQ(scene.objects().size(), 0u);
}

TEST_F(SceneTest, DestroyingDuringUpdateLoopIsSafe) {
    struct Killer : Behaviour {
        Ref<SceneObject> victim;
        void Update() override {
            // Destroy only queues, so the victim still gets its own Update in this frame.
            if (victim) scene().Destroy(victim.get());
        }
    };
    SceneObject* a = scene.CreateObject("a");
    SceneObject* b = scene.CreateObject("b");
    a->AddComponent<Killer>()->victim = b;
    b->AddComponent<Killer>()->victim = a;
    b->AddComponent<Recorder>();
    scene.Frame(1.0 / 60);
    // Both can be gone only if the object queued first still ran its Update. Had b been skipped
    // after a destroyed it, a would have survived and the count would be 1.
    EXPECT_EQ(scene.objects().size(), 0u);
}

// The scene calls FixedUpdate and Update only on classes that override them, wherever in the
// class chain the override is, and keeps creation order across the classes.
TEST_F(SceneTest, StepHooksReachEveryOverrideInCreationOrder) {
    struct Base : Behaviour {
        std::string id;
        void Update() override { g_log->push_back(id + ":Update"); }
    };
    struct Derived : Base {};  // inherits the override
    struct Fixed : Behaviour {
        void FixedUpdate() override { g_log->push_back("f:FixedUpdate"); }
    };
    struct Quiet : Behaviour {};
    SceneObject* o = scene.CreateObject("a");
    o->AddComponent<Base>()->id = "base";
    o->AddComponent<Quiet>();
    o->AddComponent<Fixed>();
    o->AddComponent<Derived>()->id = "derived";
    o->AddComponent<Recorder>();
    // One physics step long: the FixedUpdate calls all come before the first Update, and within
    // each hook the order is that of the AddComponent calls.
    scene.Frame(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:Start", "f:FixedUpdate",
                                             "r:FixedUpdate", "base:Update", "derived:Update",
                                             "r:Update"}));
}

// Activity is cached per object: every way of changing it (own flag, a parent's flag, moving
// under another parent) reaches the whole subtree at once.
TEST_F(SceneTest, ActiveInHierarchyFollowsFlagsAndParents) {
    SceneObject* root = scene.CreateObject("root");
    SceneObject* mid = scene.CreateObject("mid", root);
    SceneObject* leaf = scene.CreateObject("leaf", mid);
    SceneObject* off = scene.CreateObject("off");
    off->SetActive(false);
    root->SetActive(false);
    EXPECT_FALSE(mid->activeInHierarchy());
    EXPECT_FALSE(leaf->activeInHierarchy());
    // Changes nothing visible yet, as mid is already off through root, but it must be remembered
    // when root comes back on.
    mid->SetActive(false);
    root->SetActive(true);
    EXPECT_FALSE(leaf->activeInHierarchy());  // its parent's own flag is still off
    mid->SetActive(true);
    EXPECT_TRUE(leaf->activeInHierarchy());
    mid->transform().SetParent(off);
    EXPECT_FALSE(mid->activeInHierarchy());
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_TRUE(mid->activeSelf());
    mid->transform().SetParent(nullptr);
    EXPECT_TRUE(leaf->activeInHierarchy());
    // Behaviours on a subtree that was switched off are skipped.
    auto* r = leaf->AddComponent<Recorder>();
    EXPECT_TRUE(r->isActiveAndEnabled());
    log.clear();
    // The log has to stay empty after this, so the move itself is expected to log no OnDisable,
    // whereas SetActive(false) does.
    mid->transform().SetParent(off);
    EXPECT_FALSE(r->isActiveAndEnabled());
    scene.Frame(0.02);
    EXPECT_TRUE(log.empty());
    // A behaviour's own flag and its object's activity, each way round.
    mid->transform().SetParent(nullptr);
    EXPECT_TRUE(r->isActiveAndEnabled());
    r->setEnabled(false);
    EXPECT_FALSE(r->isActiveAndEnabled());
    mid->SetActive(false);
    r->setEnabled(true);
    EXPECT_FALSE(r->isActiveAndEnabled());
    mid->SetActive(true);
    EXPECT_TRUE(r->isActiveAndEnabled());
    // Added to an object that is switched off.
    auto* late = off->AddComponent<Recorder>();
    EXPECT_FALSE(late->isActiveAndEnabled());
    off->SetActive(true);
    EXPECT_TRUE(late->isActiveAndEnabled());
}

TEST_F(SceneTest, FindObjectsOfTypeReturnsActiveInCreationOrder) {
    SceneObject* a = scene.CreateObject("a");
    SceneObject* b = scene.CreateObject("b");
    SceneObject* c = scene.CreateObject("c");
    auto* ra = a->AddComponent<Recorder>();
    b->AddComponent<Recorder>();
    auto* rc = c->AddComponent<Recorder>();
    b->SetActive(false);
    EXPECT_EQ(scene.FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{ra, rc}));
}

// Adds nothing but a class of its own, to tell a lookup by exact class from one that accepts
// derived classes.
class Special : public Recorder {};

TEST_F(SceneTest, ComponentsAreFoundByEveryClassTheyAreAndNoOther) {
    SceneObject* a = scene.CreateObject("a");
    SceneObject* b = scene.CreateObject("b");
    auto* plain = a->AddComponent<Recorder>();
    auto* special = b->AddComponent<Special>();
    // Asked in both orders, so that what one class's answer noted cannot leak into another's.
    EXPECT_EQ(scene.FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{plain, special}));
    EXPECT_EQ(scene.FindObjectsOfType<Special>(), (std::vector<Special*>{special}));
    EXPECT_EQ(a->GetComponent<Special>(), nullptr);
    EXPECT_EQ(b->GetComponent<Recorder>(), special);
    EXPECT_EQ(b->GetComponent<Special>(), special);
    EXPECT_EQ(a->GetComponent<Behaviour>(), plain);
}

TEST_F(SceneTest, InvokeByNameRunsOnDeactivatedObjectButNotDestroyed) {
    struct Looper : Behaviour {
        int calls = 0;
        void Awake() override {
            // Awake runs within AddComponent, so the name is registered before the first Invoke.
            // The lambda holds a bare this and must not run once the behaviour is gone.
            RegisterInvokable("Loop", [this] { ++calls; });
        }
    };
    SceneObject* o = scene.CreateObject("o");
    auto* l = o->AddComponent<Looper>();
    l->Invoke("Loop", 0.1f);
    o->SetActive(false);
    // Ten frames are about 0.167 s, past the 0.1 s delay, so a single call must have come through
    // despite the deactivation.
    for (int i = 0; i < 10; ++i) scene.Frame(1.0 / 60);
    EXPECT_EQ(l->calls, 1);
    l->Invoke("Loop", 0.1f);
    // The object goes in the first frame below, but the call falls due around the sixth (6/60 =
    // 0.1 s), so it must be dropped with the object.
    scene.Destroy(o);
    for (int i = 0; i < 10; ++i) scene.Frame(1.0 / 60);  // must not touch the dead behaviour
}

TEST_F(SceneTest, TimersRunInScaledTimeAndCanBeKilled) {
    int fired = 0, killed = 0;
    scene.timers().Schedule(1.0, [&] { ++fired; });
    TimerId doomed = scene.timers().Schedule(1.0, [&] { ++killed; });
    // Timers follow game time: 60 frames of 1/60 s at half speed give 0.5 s, short of the 1 s
    // delay.
    scene.time().timeScale = 0.5f;
    for (int i = 0; i < 60; ++i) scene.Frame(1.0 / 60);  // 0.5 s of game time
    EXPECT_EQ(fired, 0);
    scene.timers().Kill(doomed);
    // With these, 121 frames give about 1.008 s of game time. The extra frame keeps rounding from
    // leaving the timer just short of 1 s.
    for (int i = 0; i < 61; ++i) scene.Frame(1.0 / 60);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(killed, 0);
}

TEST_F(SceneTest, TimerKillWithCompleteRunsCallbackNow) {
    std::vector<int> order;
    uint64_t target = 42;
    scene.timers().Schedule(
        5, [&] { order.push_back(1); }, target, false, [&] { order.push_back(2); });
    // The timer is found by the target number given to Schedule. Passing true runs its callbacks
    // at once, in order, instead of dropping them.
    scene.timers().KillTarget(target, true);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    scene.Frame(10);
    EXPECT_EQ(order.size(), 2u);
}

TEST_F(SceneTest, PhysicsStepsFollowFixedTimeDeterministically) {
    struct Counter : Behaviour {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    auto* c = scene.CreateObject("c")->AddComponent<Counter>();
    // One second of frames against steps of 0.02 s gives 1 / 0.02 = 50. Six frames (0.1 s) make
    // five steps, so time left over in one frame has to carry into the next; one step per frame
    // would give 60.
    for (int i = 0; i < 60; ++i) scene.Frame(1.0 / 60);
    EXPECT_EQ(c->steps, 50);
}

TEST_F(SceneTest, EndOfFrameWaitsAndPostedWorkRun) {
    std::vector<std::string> order;
    struct Upd : Behaviour {
        std::vector<std::string>* order;
        void Update() override { order->push_back("update"); }
    };
    scene.CreateObject("u")->AddComponent<Upd>()->order = &order;
    scene.WaitForEndOfFrame([&] { order.push_back("eof"); });
    // The join ensures that the work is posted before Frame starts. The end-of-frame callback was
    // requested earlier still, yet it must run last.
    std::thread([&] { scene.Post([&] { order.push_back("posted"); }); }).join();
    scene.Frame(1.0 / 60);
    EXPECT_EQ(order, (std::vector<std::string>{"posted", "update", "eof"}));
}

TEST(TransformTest, WorldLocalConversionAndAxes) {
    Scene scene;
    SceneObject* p = scene.CreateObject("p");
    SceneObject* c = scene.CreateObject("c", p);
    p->transform().setPosition({10, 0, 0});
    // A quarter turn anticlockwise sends the child's local (1, 0) to (0, 1), so it lands at (10,
    // 1), with its right axis at (0, 1) and its up axis at (-1, 0).
    p->transform().setRotationDegrees(90);
    c->transform().setLocalPosition({1, 0, 0});
    Vec3 w = c->transform().position();
    EXPECT_NEAR(w.x, 10, 1e-5);
    EXPECT_NEAR(w.y, 1, 1e-5);
    EXPECT_NEAR(c->transform().right().y, 1, 1e-5);
    EXPECT_NEAR(c->transform().up().x, -1, 1e-5);
    // Set in world space and read back in the parent's: the offset from (10, 0) is (0, 5), which
    // turned back by 90 degrees is (5, 0).
    c->transform().setPosition({10, 5, 0});
    EXPECT_NEAR(c->transform().localPosition().x, 5, 1e-5);
    Quat q = Quat::FromZDegrees(-11.46f);
    EXPECT_NEAR(q.z, -0.1, 1e-3);
    c->transform().setLocalRotation(q);
    EXPECT_NEAR(c->transform().localRotation().z, q.z, 1e-6);
    // A world angle, so the parent's 90 degrees do not enter into it. Euler angles wrap a negative
    // turn: -30 + 360 = 330.
    c->transform().setRotationDegrees(-30);
    EXPECT_NEAR(c->transform().eulerAngles().z, 330, 1e-3);
    EXPECT_EQ(p->transform().Find("c"), c);
}

TEST(TransformTest, HierarchyStampChangesWithEveryPoseAbove) {
    Scene scene;
    SceneObject* p = scene.CreateObject("p");
    SceneObject* c = scene.CreateObject("c", p);
    SceneObject* sibling = scene.CreateObject("s", p);
    SceneObject* other = scene.CreateObject("o");
    Transform& t = c->transform();
    uint64_t last = t.hierarchyStamp();
    // Stores the new stamp after comparing, so each check covers just the changes made since the
    // check before it.
    auto changed = [&] {
        uint64_t now = t.hierarchyStamp();
        bool differs = now != last;
        last = now;
        return differs;
    };
    // Neither object is on c's path to the root, so c's stamp must hold still, even though the
    // sibling shares its parent.
    sibling->transform().setLocalPosition({1, 2, 0});
    other->transform().Rotate(10);
    EXPECT_FALSE(changed());
    p->transform().setLocalPosition({3, 0, 0});
    EXPECT_TRUE(changed());
    p->transform().setRotationDegrees(45);
    EXPECT_TRUE(changed());
    p->transform().setLocalScale({2, 2});
    EXPECT_TRUE(changed());
    t.Rotate(1);
    EXPECT_TRUE(changed());
    t.SetParent(other);
    EXPECT_TRUE(changed());
    // p is no longer above c, so its changes must have stopped reaching c's stamp.
    p->transform().setLocalPosition({0, 0, 0});
    EXPECT_FALSE(changed());
}

// The world pose is remembered between changes: read before and after each change anywhere
// above, it is always the one worked out from the local poses.
TEST(TransformTest, RememberedWorldPoseFollowsEveryChangeAbove) {
    Scene scene;
    SceneObject* g = scene.CreateObject("g");
    SceneObject* p = scene.CreateObject("p", g);
    SceneObject* c = scene.CreateObject("c", p);
    SceneObject* other = scene.CreateObject("o");
    c->transform().setLocalPosition({1, 2, 0.5f});
    auto expectPose = [&](const char* after) {
        SCOPED_TRACE(after);
        // Walked by hand from the root down.
        Vec2 pos{0, 0};
        float z = 0, deg = 0;
        Vec2 scale{1, 1};
        std::vector<const Transform*> chain;
        for (const Transform* t = &c->transform(); t; t = t->parentTransform()) chain.push_back(t);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            Vec3 l = (*it)->localPosition();
            float r = deg * kDeg2Rad;
            // Uses only the scale and angle gathered from the ancestors. A node's own turn and
            // scale are added after its position, as they affect just what hangs below it.
            Vec2 v{l.x * scale.x, l.y * scale.y};
            pos = {pos.x + v.x * std::cos(r) - v.y * std::sin(r),
                   pos.y + v.x * std::sin(r) + v.y * std::cos(r)};
            z += l.z;
            deg += (*it)->localRotationDegrees();
            scale = {scale.x * (*it)->localScale().x, scale.y * (*it)->localScale().y};
        }
        Vec3 got = c->transform().position();
        EXPECT_NEAR(got.x, pos.x, 1e-4);
        EXPECT_NEAR(got.y, pos.y, 1e-4);
        EXPECT_NEAR(got.z, z, 1e-5);
        EXPECT_NEAR(c->transform().rotationDegrees(), deg, 1e-4);
        EXPECT_NEAR(c->transform().lossyScale().x, scale.x, 1e-5);
        Vec3 back = p->transform().InverseTransformPoint(got);
        EXPECT_NEAR(back.x, 1, 1e-4);
        EXPECT_NEAR(back.y, 2, 1e-4);
    };
    expectPose("start");
    g->transform().setLocalPosition({5, -3, 1});
    expectPose("grandparent moved");
    g->transform().Rotate(30);
    expectPose("grandparent turned");
    // With g at (5, -3), turned 30 degrees and now scaled, c's local (1, 2) becomes (2, 1), turns
    // to about (1.23, 1.87) and lands near (6.23, -1.13).
    g->transform().setLocalScale({2, 0.5f});
    expectPose("grandparent scaled");
    p->transform().setLocalRotationDegrees(-75);
    expectPose("parent turned");
    other->transform().setLocalPosition({7, 7, 0});
    other->transform().setLocalScale({3, 3});
    p->transform().SetParent(other, false);
    expectPose("parent moved under another");
    other->transform().setLocalPosition({-1, 4, 0});
    expectPose("new grandparent moved");

    // A pose set in one go reads back exactly as the same pose set by its two setters.
    SceneObject* twin = scene.CreateObject("twin", p);
    c->transform().setPose({3.3f, -1.7f, 0.25f}, 41.5f);
    twin->transform().setPosition({3.3f, -1.7f, 0.25f});
    twin->transform().setRotationDegrees(41.5f);
    // Checked with a tolerance, as the world pose goes through the local one and back. The
    // comparisons with the twin are exact, so setPose has to round just as the two setters do.
    EXPECT_NEAR(c->transform().position().x, 3.3f, 1e-4);
    EXPECT_NEAR(c->transform().position().y, -1.7f, 1e-4);
    EXPECT_EQ(c->transform().localPosition(), twin->transform().localPosition());
    EXPECT_EQ(c->transform().position(), twin->transform().position());
    EXPECT_EQ(c->transform().rotationDegrees(), twin->transform().rotationDegrees());
}

}  // namespace
