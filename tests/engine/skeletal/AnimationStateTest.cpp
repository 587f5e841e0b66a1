/*
 * Drives an animation state over the arm skeleton in fixed time steps and checks the poses and
 * notifications that come out. Time and notifications belong to Update, while the pose is written
 * only by Apply, so the pose tests go through Step and the notification tests call Update alone.
 * Listeners append to one journal, which the tests clear between phases. The expected rotations
 * are the setup pose plus the animation's key value at that time.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/skeletal/AnimationState.h"
#include "tests/engine/skeletal/SkeletalTestSupport.h"

using namespace engine;

namespace {

struct AnimationStateTest : ::testing::Test {
    // Declared first because the skeleton and the state are both built from it. They must share
    // this one asset: Apply leaves a skeleton of other data alone, as the last test shows.
    SkeletonDataAsset data = engine::testing::Arm();
    Skeleton skeleton{data};
    AnimationState state{data};
    std::vector<std::string> heard;

    // Adds four listeners, one for each kind of notification; the later check of listenerCount
    // relies on that number.
    void Listen() {
        state.AddStartListener(
            [this](TrackEntry& e) { heard.push_back("start " + e.animationName()); });
        state.AddEndListener(
            [this](TrackEntry& e) { heard.push_back("end " + e.animationName()); });
        state.AddCompleteListener(
            [this](TrackEntry& e) { heard.push_back("complete " + e.animationName()); });
        state.AddEventListener([this](TrackEntry& e, const SkeletonEvent& ev) {
            // The time is noted in whole tenths, cut off: 0.5 s becomes 5. It is the track's time
            // after the update, not the time of the event's key, so two events passed in one long
            // step show the same number.
            heard.push_back(ev.name + " " + std::to_string(ev.intValue) + " at " +
                            std::to_string(static_cast<int>(e.trackTime() * 10)));
        });
    }
    void Step(float dt) {
        state.Update(dt);
        state.Apply(skeleton);
    }
    float Rotation(const char* bone) { return skeleton.FindBone(bone)->pose.rotation; }
    std::string Hand() {
        auto* a = skeleton.FindSlot("hand")->attachment;
        return a ? a->name : "none";
    }
};

TEST_F(AnimationStateTest, LoopsWrapTheirTimeAndKeyedSlotsReturnToSetup) {
    state.SetAnimation(0, "wave", true);
    struct Case {
        float dt;
        float upper;  // setup 90 + the rotate key value
        const char* hand;
    };
    // The steps add up, so the poses are those at 0.5, 1.5, 2.0, 2.25 and 2.75 s. The wave lasts 2
    // s and peaks at +40 after 1 s, so 2.25 s wraps to 0.25 s and gives 90 + 10 = 100. At the wrap
    // the hand goes back to its setup "fist" until its first key is reached again.
    for (Case c : {Case{0.5f, 110, "open"},
                   {1.0f, 110, "none"},
                   {0.5f, 90, "fist"},
                   {0.25f, 100, "fist"},
                   {0.5f, 120, "open"}}) {
        Step(c.dt);
        EXPECT_NEAR(Rotation("upper"), c.upper, 1e-3) << "at " << state.GetCurrent(0)->trackTime();
        EXPECT_EQ(Hand(), c.hand) << "at " << state.GetCurrent(0)->trackTime();
    }
    // The track time goes on to 2.75 s while the animation time wraps: 2.75 - 2 = 0.75.
    EXPECT_NEAR(state.GetCurrent(0)->animationTime(), 0.75f, 1e-5);

    // Played once, the last key holds.
    state.SetAnimation(0, "wave", false);
    // Far beyond the 2 s length; without looping the time must stop at the end and not wrap to 5 -
    // 4 = 1 s, where the rotation would be 130.
    Step(5);
    EXPECT_NEAR(Rotation("upper"), 90, 1e-3);
    EXPECT_NEAR(skeleton.FindBone("lower")->pose.scaleY, 3, 1e-4);
    EXPECT_NEAR(skeleton.FindBone("lower")->pose.x, 20 + 4, 1e-4);
}

TEST_F(AnimationStateTest, NotifiesStartsEndsCompletionsAndEventsInOrder) {
    Listen();
    state.SetAnimation(0, "wave", true);
    EXPECT_EQ(heard, (std::vector<std::string>{"start wave"}));  // during SetAnimation
    heard.clear();
    for (int i = 0; i < 9; ++i) state.Update(0.5f);  // 4.5 s: two rounds and a quarter
    // "tap 1" sits at the very start of the wave, so it is heard in the first update and again in
    // the one that reaches 2.0 s exactly, after the completion of the round before.
    EXPECT_EQ(heard,
              (std::vector<std::string>{"tap 1 at 5", "tap 2 at 10", "complete wave", "tap 1 at 20",
                                        "tap 2 at 30", "complete wave", "tap 1 at 40"}));
    heard.clear();
    state.Update(100);  // a long stall completes many rounds, each once
    // The track goes from 4.5 to 104.5 s and passes the round ends 6, 8, and so on up to 104,
    // which makes 50.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "complete wave"), 50);

    heard.clear();
    state.SetAnimation(0, "rest", false);
    state.Update(0.5f);
    state.Update(0.5f);
    state.ClearTrack(0);
    // Replacing an animation ends the old one before the new one starts. An animation that has
    // played through completes once but stays current; its end comes only when the track is
    // cleared.
    EXPECT_EQ(heard,
              (std::vector<std::string>{"end wave", "start rest", "complete rest", "end rest"}));
    EXPECT_EQ(state.GetCurrent(0), nullptr);
}

TEST_F(AnimationStateTest, ListenersMaySetAnimationsAndRemoveListeners) {
    Listen();
    AnimationState::ListenerId once = 0;
    // The id is known only after the listener has been added, so it is captured by reference and
    // read later, when the listener runs inside Update.
    once = state.AddCompleteListener([this, &once](TrackEntry& e) {
        if (e.animationName() != "wave") return;
        state.RemoveListener(once);
        state.SetAnimation(0, "rest", true);
    });
    state.SetAnimation(0, "wave", false);
    heard.clear();
    // One step past the wave's 2 s end, so both taps and the completion fall into this update, and
    // both taps carry its time of 2.5 s.
    state.Update(2.5f);
    // What the listener caused comes after the notification it was reacting to.
    EXPECT_EQ(heard, (std::vector<std::string>{"tap 1 at 25", "tap 2 at 25", "complete wave",
                                               "end wave", "start rest"}));
    EXPECT_EQ(state.GetCurrent(0)->animationName(), "rest");
    // The listener removed itself while it was being called, which leaves the four from Listen.
    EXPECT_EQ(state.listenerCount(), 4u);

    // An unknown name or a negative track is refused with null, and what is playing isn't
    // disturbed.
    EXPECT_EQ(state.SetAnimation(0, "fly", true), nullptr);
    EXPECT_EQ(state.SetAnimation(-1, "wave", true), nullptr);
    EXPECT_EQ(state.GetCurrent(0)->animationName(), "rest");
}

TEST_F(AnimationStateTest, TracksLayerAndANewAnimationBlendsInFromTheLastPose) {
    state.SetAnimation(0, "wave", true);
    state.SetAnimation(1, "rest", true);
    Step(1);
    // "rest" doesn't key the upper bone, so the wave's 90 + 40 shows through from below. The
    // higher track wins only for what it keys.
    EXPECT_NEAR(Rotation("upper"), 130, 1e-3);  // track 0
    EXPECT_NEAR(Rotation("lower"), -30, 1e-3);  // track 1, over track 0
    state.ClearTracks();

    state.defaultMix = 1;
    state.SetAnimation(0, "wave", true);  // an empty track: nothing to blend from
    Step(1);
    EXPECT_NEAR(Rotation("upper"), 130, 1e-3);
    state.SetAnimation(0, "rest", true);
    // Half of the 1 s mix. The blend starts from the pose last applied, 130, and not from a wave
    // that plays on: that would be at 110 by now and the result would be 100.
    Step(0.5f);
    EXPECT_NEAR(Rotation("upper"), 110, 1e-3);  // halfway from 130 back to the setup 90
    EXPECT_NEAR(Rotation("lower"), -15, 1e-3);  // halfway from 0 to -30
    // Now 1.1 s into the new animation, past the mix, so nothing of the wave may be left.
    Step(0.6f);
    EXPECT_NEAR(Rotation("upper"), 90, 1e-3);
    EXPECT_NEAR(Rotation("lower"), -30, 1e-3);

    // A skeleton of other data is left alone.
    Skeleton other(engine::testing::Arm());
    other.FindBone("upper")->pose.rotation = 7;
    // The other skeleton was read from the same file but into an asset of its own, so it is the
    // identity of the data that counts, not its content.
    state.Apply(other);
    EXPECT_FLOAT_EQ(other.FindBone("upper")->pose.rotation, 7);
}

}  // namespace
