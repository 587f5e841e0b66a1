#include <gtest/gtest.h>

#include "actors/HintAddMotor.h"
#include "engine/physics/HingeJoint.h"
#include "engine/platform/Log.h"
#include "tests/actors/ActorScene.h"

namespace actortest {
namespace {

TEST_F(ActorTest, HingeMotorStartsWhenTheObstacleBodyLeavesAndStopsOnTheSeesawsReset) {
    Level* level = SpawnFixture("seesaw.json");
    ASSERT_NE(level, nullptr);
    StartAttempt();
    auto* hinge = Find<engine::HingeJoint>("Plank");
    SceneObject* plank = Find("Plank");
    Advance(0.5f);
    ASSERT_FALSE(hinge->useMotor());

    Find("Crate")->transform().setPosition({-30, 10});  // a plain body leaves
    Advance(0.3f);
    EXPECT_FALSE(hinge->useMotor()) << "only an \"obstacle\" body starts the motor";
    Find("Block")->transform().setPosition({30, 10});
    Advance(0.1f);
    EXPECT_TRUE(hinge->useMotor());
    Advance(0.5f);
    EXPECT_LT(plank->transform().rotationDegrees(), -10) << "the motor tips it clockwise";
    EXPECT_TRUE(level->SeesawIsGood());

    LevelManager::Instance()->ResetCurLevel(false);
    EXPECT_FALSE(hinge->useMotor());
}

// The seesaw's judgement says nothing when it passes, and only an information line when the plank
// is not tipped far enough: a lost seesaw level is no fault of the game.
TEST_F(ActorTest, SeesawJudgementLogsNoErrorAndNothingOnAPass) {
    Level* level = SpawnFixture("seesaw.json");
    ASSERT_NE(level, nullptr);
    SceneObject* plank = Find("Plank");
    struct Tilt {
        float degrees;
        bool passes;
    };
    for (Tilt tilt : {Tilt{-20, true}, Tilt{-5, false}, Tilt{20, false}}) {
        SCOPED_TRACE(tilt.degrees);
        plank->transform().setLocalRotationDegrees(tilt.degrees);
        engine::Log::Capture log;
        EXPECT_EQ(level->SeesawIsGood(), tilt.passes);
        std::vector<engine::LogLine> lines = log.lines();
        if (tilt.passes) {
            EXPECT_TRUE(lines.empty()) << lines.front().text;
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, engine::LogLevel::Info);
        EXPECT_EQ(lines[0].text.rfind("False ", 0), 0u) << lines[0].text;
    }
}

TEST_F(ActorTest, HingeMotorStaysOffWhileTheObstacleOnlyHopsOverItsLatch) {
    ASSERT_NE(SpawnFixture("seesaw.json"), nullptr);
    StartAttempt();
    auto* hinge = Find<engine::HingeJoint>("Plank");
    SceneObject* block = Find("Block");
    Advance(0.5f);

    block->transform().setPosition({3, -2});  // knocked up off the latch, still over it
    Advance(0.2f);
    EXPECT_FALSE(hinge->useMotor()) << "in the air over the latch";
    Advance(1.0f);
    EXPECT_NEAR(block->transform().position().y, -4.25f, 0.1f) << "back down on the latch";
    EXPECT_FALSE(hinge->useMotor());

    block->transform().setPosition({6.6f, -2});  // over the end: it falls past the latch
    Advance(0.5f);
    EXPECT_TRUE(hinge->useMotor());
}

}  // namespace
}  // namespace actortest
