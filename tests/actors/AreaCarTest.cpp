/*
 * Plays one zone fixture through two situations: characters in a deadly zone die and lose the
 * level while no line is drawn, and once the attempt starts a loose body drops through a lid it is
 * set to ignore.
 */
#include <gtest/gtest.h>

#include "actors/AreaCar.h"
#include "actors/IgnoreCollision.h"
#include "tests/actors/ActorScene.h"

namespace actortest {
namespace {

TEST_F(ActorTest, DeadlyZoneKillsEveryCharacterBeforeTheLineExists) {
    ASSERT_NE(SpawnFixture("zone.json"), nullptr);
    auto* hero = Find<MainObjController>("Hero");
    auto* enemy = Find<MainObjController>("Enemy");
    // Pins the premise: with a line already drawn, the deaths below would not show that the zone
    // works without one.
    ASSERT_FALSE(DrawController::Instance()->drawed);
    ASSERT_TRUE(RunUntil([&] { return hero->isDead && enemy->isDead; }, 2));
    EXPECT_TRUE(Shown(ui().loseIcon)) << "a main character died: the level is lost";
}

TEST_F(ActorTest, IgnoredPairPassesThroughEachOther) {
    ASSERT_NE(SpawnFixture("zone.json"), nullptr);
    SceneObject* ghost = Find("Ghost");
    StartAttempt();  // loose bodies fall once the line is drawn
    Advance(1.5f);
    EXPECT_NEAR(ghost->transform().position().y, 0.5f, 0.05f) << "through the lid onto the floor";
}

}  // namespace
}  // namespace actortest
