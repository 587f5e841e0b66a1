#include <gtest/gtest.h>

#include "actors/Conveyor.h"
#include "tests/actors/ActorScene.h"

namespace actortest {
namespace {

struct ConveyorFixture : ActorTest {
    void SetUp() override {
        ASSERT_NE(SpawnFixture("conveyor.json"), nullptr);
        gear = Find("Gear");
        belt = Find<engine::SurfaceEffector>("Belt");
        StartAttempt();  // the crate rides only once the line is drawn
    }
    // Turns the gear by `degrees` in each of `frames` frames.
    void Turn(float degrees, int frames) {
        for (int i = 0; i < frames; ++i) {
            gear->transform().Rotate(degrees);
            scene.Frame(kStep);
        }
    }
    SceneObject* gear = nullptr;
    engine::SurfaceEffector* belt = nullptr;
};

TEST_F(ConveyorFixture, BeltRunsOnlyInFramesInWhichTheGearTurnsHalfADegree) {
    SceneObject* crate = Find("Crate");
    Turn(0, 50);  // the crate also comes to rest after its ride while nothing was drawn
    EXPECT_FALSE(belt->enabled()) << "a gear held still stops the belt, whatever its speed";
    float x = crate->transform().position().x;
    // Adds up to 8 degrees, but no single frame reaches the half degree.
    Turn(0.4f, 20);
    EXPECT_FALSE(belt->enabled());
    EXPECT_NEAR(crate->transform().position().x, x, 0.01f);
    Turn(-0.5f, 1);
    EXPECT_TRUE(belt->enabled()) << "either way round";
    Turn(1, 40);
    EXPECT_GT(crate->transform().position().x, x + 1) << "the running belt carries the crate";
}

TEST_F(ConveyorFixture, WrapPastZeroCountsAsTurningAndAStoppedGameKeepsTheLastState) {
    gear->transform().setRotationDegrees(359.9f);
    // The first frame takes in the jump to 359.9 and the second sees no turn, so the belt stands
    // still before the wrap.
    Turn(0, 2);
    ASSERT_FALSE(belt->enabled());
    gear->transform().setRotationDegrees(0.1f);  // 0.2 degrees on, across the wrap
    scene.Frame(kStep);
    EXPECT_TRUE(belt->enabled());
    Turn(0, 1);
    EXPECT_FALSE(belt->enabled());

    Turn(2, 1);
    ASSERT_TRUE(belt->enabled());
    DrawController::Instance()->drawed = false;
    Turn(0, 5);
    EXPECT_TRUE(belt->enabled()) << "no line: the belt keeps its last state";
    DrawController::Instance()->drawed = true;
    GameController::Instance()->setFinish(true);
    Turn(0, 5);
    EXPECT_TRUE(belt->enabled()) << "after the win too";
}

}  // namespace
}  // namespace actortest
