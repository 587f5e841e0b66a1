/*
 * Takes one seesaw level from rest through the start of its hinge motor to the reset, moving
 * bodies away by hand and reading the motor flag after each step.
 */
#include <gtest/gtest.h>

#include "actors/HintAddMotor.h"
#include "engine/physics/HingeJoint.h"
#include "tests/actors/ActorScene.h"

namespace actortest {
namespace {

TEST_F(ActorTest, HingeMotorStartsWhenTheObstacleBodyLeavesAndStopsOnTheSeesawsReset) {
    Level* level = SpawnFixture("seesaw.json");
    ASSERT_NE(level, nullptr);
    auto* hinge = Find<engine::HingeJoint>("Plank");
    SceneObject* plank = Find("Plank");
    Advance(0.5f);
    ASSERT_FALSE(hinge->useMotor());

    Find("Crate")->transform().setPosition({-30, 10});  // a plain body leaves
    // Three times the wait the block gets below, so a motor started late by the crate would still
    // show.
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

}  // namespace
}  // namespace actortest
