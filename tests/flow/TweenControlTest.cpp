/*
 * Checks delayed calls by stepping a bare scene frame by frame and counting how often each
 * callback fires. Calls are filed under an object, and the tests read that registry through its
 * per-object and total counts to see that ended and killed calls both leave it.
 */
#include <gtest/gtest.h>

#include "engine/core/FrameRate.h"
#include "flow/TweenControl.h"

namespace {

struct TweenControlTest : ::testing::Test {
    engine::Scene scene;
    // Its initializer uses the scene, so it must stay declared after it.
    engine::SceneObject* obj = scene.CreateObject("obj");
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest whole frame, so a product just under a whole number
        // does not lose a frame.
        for (int i = 0; i < static_cast<int>(seconds * engine::kFrameRate + 0.5); ++i)
            scene.Frame(engine::kFrameTime);
    }
};

TEST_F(TweenControlTest, DelayedCallRunsOnceInScaledTime) {
    int runs = 0;
    TweenControl::GetInstance()->DelayCall(obj, 0.2f, [&] { ++runs; });
    Run(0.15);
    EXPECT_EQ(runs, 0);
    // 0.15 s and 0.1 s add up to 0.25 s, past the 0.2 s delay.
    Run(0.1);
    EXPECT_EQ(runs, 1);
    Run(1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(TweenControl::FiledCount(obj), -1) << "an ended call leaves the registry";
}

TEST_F(TweenControlTest, KilledCallLeavesTheRegistryAndOthersStay) {
    engine::SceneObject* o2 = scene.CreateObject("o2");
    // The total spans all objects, so the test compares against this starting value instead of
    // zero.
    size_t before = TweenControl::FiledTotal();
    engine::TimerId a = TweenControl::GetInstance()->DelayCall(obj, 1, [] {});
    TweenControl::GetInstance()->DelayCall(obj, 2, [] {});
    TweenControl::GetInstance()->DelayCall(o2, 1, [] {});
    TweenControl::GetInstance()->Kill(a);
    EXPECT_EQ(TweenControl::FiledCount(obj), 1);
    EXPECT_EQ(TweenControl::FiledTotal(), before + 2);
    Run(3);
    EXPECT_EQ(TweenControl::FiledTotal(), before);
}

TEST_F(TweenControlTest, KillCancelsEverythingFiledUnderTheObject) {
    int a = 0, b = 0, other = 0;
    engine::SceneObject* o2 = scene.CreateObject("o2");
    TweenControl::GetInstance()->DelayCall(obj, 1, [&] { ++a; });
    TweenControl::GetInstance()->DelayCall(obj, 2, [&] { ++b; });
    TweenControl::GetInstance()->DelayCall(o2, 1, [&] { ++other; });
    // Stops before the earliest delay of 1 s, so all three calls are still pending when the kill
    // comes.
    Run(0.5);
    TweenControl::GetInstance()->KillTween(obj, false);
    EXPECT_EQ(TweenControl::FiledCount(obj), -1);
    Run(3);
    EXPECT_EQ(a + b, 0);
    EXPECT_EQ(other, 1);
}

TEST_F(TweenControlTest, KillAfterFiringRunsNothingAndDropsList) {
    int runs = 0;
    TweenControl::GetInstance()->DelayCall(obj, 0.1f, [&] { ++runs; });
    Run(0.5);
    TweenControl::GetInstance()->KillTween(obj, false);
    TweenControl::GetInstance()->KillTween(obj, false);  // no list: a no-op
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(TweenControl::FiledCount(obj), -1);
}

TEST_F(TweenControlTest, CallOutlivesTheObjectItIsFiledUnder) {
    int runs = 0;
    TweenControl::GetInstance()->DelayCall(obj, 0.2f, [&] { ++runs; });
    // Destroying the object does not cancel its calls, so a callback must not count on the object
    // still existing.
    scene.Destroy(obj);
    Run(0.5);
    EXPECT_EQ(runs, 1);
}

TEST_F(TweenControlTest, InstanceLivesOnItsOwnNamedObject) {
    TweenControl* t = TweenControl::GetInstance();
    EXPECT_EQ(t->gameObject().name(), "Tween Control");
    EXPECT_EQ(TweenControl::GetInstance(), t);
}

}  // namespace
