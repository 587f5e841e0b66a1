/*
 * Steps a bare scene by hand to check the wrapper that plays skeleton animations: when its
 * callbacks run, when it subscribes to an animation state, and how it behaves without one. The
 * fixture builds an object with the wrapper and a skeleton component, and the callbacks append
 * labels to one shared list, so a single comparison proves both which ones ran and in what order.
 * Messages are checked through a log capture that spans the whole test, so its counts include
 * everything logged earlier in that test.
 */
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "screens/SpineAnimationWorldOT.h"
#include "tests/engine/skeletal/SkeletalTestSupport.h"

namespace {

// Gives a skeleton component its data during the first frame's Update, after the wrapper's
// creation step has found no animation state.
struct LateData : engine::Behaviour {
    // Must be set before the first Update, which dereferences it unchecked.
    engine::SkeletonAnimation* target = nullptr;
    engine::SkeletonDataAsset data;
    void Update() override {
        if (target->valid() || !data) return;
        target->skeletonDataAsset = data;
        target->Initialize(false);
    }
};

struct SpineAnimationWorldOTTest : ::testing::Test {
    engine::Scene scene;
    engine::SkeletonDataAsset data = engine::testing::Arm();
    engine::Log::Capture log;
    std::vector<std::string> heard;

    // The wrapper first, as the layout lists it; the component may be on a child.
    SpineAnimationWorldOT* Make(bool withData, bool onChild = false) {
        engine::SceneObject* o = scene.CreateObject("hero");
        // The object stays inactive until both components and any data are in place, so activation
        // meets the finished setup.
        o->SetActive(false);
        auto* wrapper = o->AddComponent<SpineAnimationWorldOT>();
        engine::SceneObject* holder = onChild ? scene.CreateObject("body", o) : o;
        skeleton = holder->AddComponent<engine::SkeletonAnimation>();
        if (withData) skeleton->skeletonDataAsset = data;
        o->SetActive(true);
        return wrapper;
    }
    SpineAnimationWorldOT::Callback Say(std::string what) {
        return [this, what] { heard.push_back(what); };
    }
    void Run(float seconds) {
        // The small margin absorbs float rounding in the sum: Run(0.6f) steps exactly six frames
        // of 0.1 s, not a seventh when t lands just under 0.6.
        for (float t = 0; t < seconds - 1e-4f; t += 0.1f) scene.Frame(0.1);
    }
    // Set by Make to the component it built last; a second call in the same test overwrites it.
    engine::SkeletonAnimation* skeleton = nullptr;
};

TEST_F(SpineAnimationWorldOTTest, ALaterCallForTheSameNameReplacesOrClearsItsCallbacks) {
    SpineAnimationWorldOT* w = Make(true);
    scene.Frame(0);
    w->SetAnimation("rest", false, Say("end A"), Say("start A"));
    EXPECT_TRUE(heard.empty());  // stored after the animation was set
    // The start event fires inside this call while A's callbacks are still stored, so "start A" is
    // heard. Only then do B's replace them, which is why the end that follows belongs to B.
    w->SetAnimation("rest", false, Say("end B"), Say("start B"));
    EXPECT_EQ(heard, (std::vector<std::string>{"start A"}));
    Run(0.6f);
    EXPECT_EQ(heard, (std::vector<std::string>{"start A", "end B"}));

    heard.clear();
    w->SetAnimation("rest", true, {}, {});  // clears both, after "start B" has run
    Run(1.1f);
    EXPECT_EQ(heard, (std::vector<std::string>{"start B"}));
    // Clearing with empty callbacks keeps the key with an empty function, while RemoveCallBack
    // further down erases the key. The count is checked first because operator[] would itself
    // insert a missing entry.
    EXPECT_EQ(w->callBackEndDic.count("rest"), 1u);
    EXPECT_FALSE(w->callBackEndDic["rest"]);

    w->SetAnimation("rest", false, Say("end C"));
    w->RemoveCallBack("rest", {});
    Run(0.6f);
    EXPECT_EQ(heard, (std::vector<std::string>{"start B"}));
    EXPECT_FALSE(w->callBackEndDic.count("rest"));
}

TEST_F(SpineAnimationWorldOTTest, CallbacksRunForAnimationsStartedByAnotherCaller) {
    SpineAnimationWorldOT* w = Make(true, /*onChild=*/true);
    scene.Frame(0);
    EXPECT_TRUE(w->addEvent);
    EXPECT_EQ(w->thisSkeletonControl(), skeleton);
    w->SetAnimation("wave", false, Say("wave done"), Say("wave start"));
    std::vector<int> events;
    w->onEventAction = [&](const engine::SkeletonEvent& e) { events.push_back(e.intValue); };
    // The wrapper's own play raised its start event before "wave start" was stored, and this call
    // replaces it before it can end. The one start and one end expected below therefore both come
    // from this play.
    skeleton->animationState()->SetAnimation(0, "wave", false);  // not through the wrapper
    Run(2.1f);
    EXPECT_EQ(heard, (std::vector<std::string>{"wave start", "wave done"}));
    EXPECT_EQ(events, (std::vector<int>{1, 2}));
}

TEST_F(SpineAnimationWorldOTTest, AnAnimationStateMadeLaterInTheFrameIsSubscribedAtItsEnd) {
    SpineAnimationWorldOT* w = Make(false);
    auto* late = w->gameObject().AddComponent<LateData>();
    late->target = skeleton;
    late->data = data;
    EXPECT_FALSE(w->addEvent);
    EXPECT_EQ(skeleton->animationState(), nullptr);
    scene.Frame(0.1);
    EXPECT_TRUE(w->addEvent);
    EXPECT_EQ(skeleton->animationState()->listenerCount(), 3u);
    EXPECT_FALSE(log.Contains("add fail!!"));
    w->SetAnimation("rest", false, Say("done"));
    Run(0.6f);
    EXPECT_EQ(heard, (std::vector<std::string>{"done"}));

    // Still without a state at the end of the frame: one message, no retry.
    SpineAnimationWorldOT* never = Make(false);
    scene.Frame(0.1);
    scene.Frame(0.1);
    EXPECT_FALSE(never->addEvent);
    // The first half of the test was checked to log no such message, so the single one belongs to
    // the second wrapper, over two frames.
    EXPECT_EQ(log.Count("add fail!!"), 1u);
}

TEST_F(SpineAnimationWorldOTTest, WithoutAComponentNothingPlaysAndNothingFails) {
    engine::SceneObject* o = scene.CreateObject("plain");
    auto* w = o->AddComponent<SpineAnimationWorldOT>();
    EXPECT_EQ(w->thisSkeletonControl(), nullptr);
    EXPECT_FALSE(w->addEvent);
    w->SetAnimation("wave", true, Say("x"));
    EXPECT_TRUE(log.Contains("null skeleton"));
    // Callbacks are not stored when there is no skeleton to play on.
    EXPECT_TRUE(w->callBackEndDic.empty());
    w->SetSkin("gold");
    w->SetAnimation("gold", "wave", true, {}, {}, true);
    w->SetSkeletonDataAsset(data);
    scene.Frame(0.1);
    // The failure message is for a component that still has no state at the end of the frame;
    // having no component at all stays silent.
    EXPECT_FALSE(log.Contains("add fail!!"));

    // A component without data yet: no animation state either.
    SpineAnimationWorldOT* empty = Make(false);
    empty->SetAnimation("wave", true);
    // One message came from the first SetAnimation and one from the call just above, so the skin
    // overload used in between added none.
    EXPECT_EQ(log.Count("null skeleton"), 2u);
}

TEST_F(SpineAnimationWorldOTTest, SkinsShowAtOnceAndNewDataIsSubscribedAgain) {
    SpineAnimationWorldOT* w = Make(true);
    w->SetAnimation("wave", true);
    Run(0.6f);  // the hand shows "open" from 0.5 s
    w->SetSkin("gold");
    engine::Skeleton* sk = skeleton->skeleton();
    EXPECT_EQ(sk->skin()->name, "gold");
    EXPECT_EQ(sk->slots()[0].attachment->sprite->resource, "sprites/green");
    EXPECT_EQ(sk->slots()[1].attachment->name, "open");  // the animation applied again
    w->ChangeSkin("silver");
    EXPECT_TRUE(log.Contains("SpineAnimationWorldOT on hero: the skeleton has no skin \"silver\""));
    EXPECT_EQ(sk->skin()->name, "gold");

    w->SetAnimation("default", "rest", false, Say("rested"), {}, true);
    EXPECT_EQ(sk->skin()->name, "default");
    EXPECT_EQ(skeleton->animationState()->GetCurrent(0)->animationName(), "rest");

    std::weak_ptr<engine::AnimationState> old = skeleton->sharedAnimationState();
    w->SetSkeletonDataAsset(engine::testing::Arm());
    // If the old state is already freed, lock() gives null and this asks only for a new state to
    // exist; if something still holds it, the two must differ.
    EXPECT_NE(skeleton->sharedAnimationState(), old.lock());
    EXPECT_TRUE(w->addEvent);
    EXPECT_EQ(skeleton->animationState()->listenerCount(), 3u);
    // No frame has run since "rested" was stored, so hearing it once proves that it came through
    // the new state's subscription.
    skeleton->animationState()->SetAnimation(0, "rest", false);
    Run(0.6f);
    EXPECT_EQ(heard, (std::vector<std::string>{"rested"}));  // the stored callback, new state
}

}  // namespace
