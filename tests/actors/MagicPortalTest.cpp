#include <gtest/gtest.h>

#include "actors/MagicPortal.h"
#include "engine/platform/Log.h"
#include "tests/actors/ActorScene.h"

namespace actortest {
namespace {

// The first frame in which `flash` shows; -1 if it never did within the time.
int FrameFlashed(ActorScene& s, SceneObject* flash, float seconds) {
    for (int f = 0; f < static_cast<int>(seconds / kStep); ++f) {
        if (flash->activeSelf()) return f;
        s.scene.Frame(kStep);
    }
    return -1;
}

TEST_F(ActorTest, CharacterPortalMovesOnlyItsCharacterAndThrowsItAlongItsOwnUpAxis) {
    engine::AudioSource* sound = HearSounds({"Jumping_sound"});
    ASSERT_NE(SpawnFixture("portals.json"), nullptr);
    SceneObject* hero = Find("Hero");
    SceneObject* friendObject = Find("Friend");
    SceneObject* flash = Find("HeroFlash");

    ASSERT_GE(FrameFlashed(*this, flash, 2), 0);
    EXPECT_NEAR(hero->transform().position().x, -30, 0.01f) << "put at the exit";
    EXPECT_NEAR(hero->transform().position().y, 20, 0.01f);
    EXPECT_EQ(sound->lastOneShot(), "Jumping_sound");
    Advance(kStep);  // the throw acts during the next step
    // 60000 for one 0.02 s step on a mass of 100: 12 units/s along the hero's up, which its
    // quarter turn points left; the exit's own axes play no part.
    Vec2 v = hero->GetComponent<engine::Body2D>()->velocity();
    EXPECT_NEAR(v.x, -12, 0.05f);
    EXPECT_NEAR(v.y, -9.81f * kStep, 0.05f) << "nothing of its fall is kept";

    Advance(1.0f);
    EXPECT_NEAR(friendObject->transform().position().x, -17, 0.05f) << "another main passes";
    EXPECT_LT(friendObject->transform().position().y, -1.5f);
    EXPECT_FALSE(flash->activeSelf()) << "the effect shows for half a second";
}

TEST_F(ActorTest, BodyPortalMovesTaggedBodiesOnlyAndThrowsAlongTheExitsUpAxis) {
    engine::Log::Capture log;
    ASSERT_NE(SpawnFixture("portals.json"), nullptr);
    StartAttempt();  // the loose bodies fall once the line is drawn
    SceneObject* crate = Find("Crate");
    SceneObject* flash = Find("BodyFlash");
    ASSERT_GE(FrameFlashed(*this, flash, 2), 0);
    EXPECT_NEAR(crate->transform().position().x, 40, 0.01f);
    EXPECT_NEAR(crate->transform().position().y, 20, 0.01f);
    Advance(kStep);
    Vec2 v = crate->GetComponent<engine::Body2D>()->velocity();
    EXPECT_NEAR(v.x, -12 * 0.7071f, 0.05f);
    EXPECT_NEAR(v.y, 12 * 0.7071f - 9.81f * kStep, 0.05f);

    Advance(1.0f);
    // Untagged, the line, and a tagged collider whose body sits on its parent all fall through.
    for (const char* name : {"Stone", "Ink", "Cart"}) {
        SceneObject* o = Find(name);
        EXPECT_LT(o->transform().position().y, -1.5f) << name;
        EXPECT_LT(o->transform().position().x, 30) << name;
    }
    EXPECT_GE(log.Count("a"), 2u) << "the tagged entries are logged, moved or not";
}

}  // namespace
}  // namespace actortest
