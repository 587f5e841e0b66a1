/*
 * Checks what a character does on its own and on contact: its first body type, its death, reaching
 * the goal, meeting the line and meeting another character. Apart from the first test, objects are
 * placed, the level is spawned over them, the attempt is started, and frames run until the outcome
 * shows. Results are read from the characters, the panels and the attempt records of the shared
 * GameController, while LevelManager holds the level index. Several tests keep running after the
 * outcome to prove that nothing follows it or that a delayed step comes on time.
 */
#include <ostream>

#include <gtest/gtest.h>

#include "actors/MainObjController.h"
#include "tests/actors/ActorScene.h"

namespace actortest {
namespace {

TEST_F(ActorTest, CharacterTakesItsFirstBodyTypeATenthOfASecondAfterCreation) {
    struct Row {
        BodyType templateType, firstRbType;
    };
    // The two types differ in each row, so the switch can be seen in all three.
    const Row rows[] = {{BodyType::Dynamic, BodyType::Static},
                        {BodyType::Static, BodyType::Dynamic},
                        {BodyType::Dynamic, BodyType::Kinematic}};
    std::vector<MainObjController*> characters;
    float x = 0;
    // Spreads the characters out at x = 5, 10 and 15 so that they do not disturb each other.
    for (const Row& r : rows)
        characters.push_back(Character("enemy", {x += 5, 0}, r.firstRbType, r.templateType));

    // Looks at 0.06 seconds and again at 0.12, once on each side of the tenth of a second.
    Advance(0.06f);
    for (size_t i = 0; i < characters.size(); ++i)
        EXPECT_EQ(characters[i]->rb->bodyType(), rows[i].templateType) << "row " << i;
    Advance(0.06f);
    for (size_t i = 0; i < characters.size(); ++i) {
        EXPECT_EQ(characters[i]->rb->bodyType(), rows[i].firstRbType) << "row " << i;
        EXPECT_FALSE(characters[i]->isMove) << "row " << i;
    }
}

struct DeathCase {
    const char* name;
    bool withEffect;
    float delay;  // seconds until the level is reset
};

void PrintTo(const DeathCase& c, std::ostream* os) {
    *os << std::boolalpha << "{withEffect: " << c.withEffect << ", delay: " << c.delay << "}";
}

class MainCharacterDeath : public ActorCaseTest<DeathCase> {};

// Runs the same death with and without an effect, because the effect's duration sets the time of
// the reset; without one the level comes back after a second.
TEST_P(MainCharacterDeath, LosesAndResetsTheLevelOnceTheEffectHasPlayed) {
    const DeathCase& c = GetParam();
    MainObjController* hero = Character("main", {0, 5});
    // The tilt is given before the level is spawned, yet the check after the reset expects 0
    // degrees: a character comes back upright at its start position.
    hero->transform().setRotationDegrees(30);
    MainObjController* friendOfHero = Character("main", {10, 5});
    engine::ParticleEffect* effect = nullptr;
    if (c.withEffect) {
        SceneObject* fx = scene.CreateObject("DeathFx");
        fx->SetActive(false);
        effect = fx->AddComponent<engine::ParticleEffect>();
        effect->duration = c.delay;
        hero->effectOnDie = effect;
    }
    ASSERT_NE(SpawnLevel(), nullptr);
    StartAttempt();
    // Lets the hero fall about 0.2 units, from 5 to roughly 4.8, so that the place of death
    // differs from the start position when the effect's position is compared.
    Advance(0.2f);
    Vec3 diedAt = hero->transform().position();
    ASSERT_LT(diedAt.y, 4.9f) << "the running hero should be falling";

    hero->Die();
    EXPECT_TRUE(hero->isDead);
    EXPECT_FALSE(hero->gameObject().activeSelf());
    EXPECT_TRUE(blocker->activeSelf());
    EXPECT_TRUE(Shown(ui().loseIcon));
    EXPECT_FALSE(Shown(ui().winIcon));
    // Death is recorded at once, before the reset, and with a level number counted from 1.
    const auto& attempts = GameController::Instance()->attempts().records();
    ASSERT_EQ(attempts.size(), 1u);
    EXPECT_EQ(attempts[0].level, 1);
    EXPECT_EQ(attempts[0].result, AttemptResult::Lost);
    EXPECT_EQ(attempts[0].cause, AttemptCause::MainDied);
    if (effect) {
        EXPECT_TRUE(effect->gameObject().activeSelf());
        EXPECT_EQ(effect->transform().position(), diedAt);
    }

    // For a delay of 0.5 the hero is looked at after 0.44 and 0.54 seconds, for 1.0 after 0.94 and
    // 1.04, so the reset has to fall within a tenth of a second around the delay.
    Advance(c.delay - 0.06f);
    EXPECT_FALSE(hero->gameObject().activeSelf()) << "reset before the death effect ended";
    Advance(0.1f);
    EXPECT_TRUE(hero->gameObject().activeSelf());
    EXPECT_FALSE(hero->isDead);
    EXPECT_FALSE(hero->isMove);
    EXPECT_NEAR(hero->transform().position().x, 0, 1e-4);
    EXPECT_NEAR(hero->transform().position().y, 5, 1e-4);
    EXPECT_NEAR(hero->transform().rotationDegrees(), 0, 1e-3);
    EXPECT_EQ(hero->rb->bodyType(), BodyType::Static);
    EXPECT_FALSE(friendOfHero->isMove) << "the whole level is reset";
    EXPECT_FALSE(blocker->activeSelf());
    EXPECT_FALSE(Shown(ui().loseIcon));
    if (effect) {
        EXPECT_FALSE(effect->gameObject().activeSelf());
    }
}

INSTANTIATE_TEST_SUITE_P(Actors, MainCharacterDeath,
                         ::testing::Values(DeathCase{"WithEffect", true, 0.5f},
                                           DeathCase{"WithoutEffect", false, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActorTest, DeadEnemyOnlyDisappears) {
    MainObjController* enemy = Character("enemy", {0, 5});
    MainObjController* hero = Character("main", {10, 5});
    ASSERT_NE(SpawnLevel(), nullptr);
    StartAttempt();

    enemy->Die();
    EXPECT_TRUE(enemy->isDead);
    EXPECT_FALSE(enemy->gameObject().activeSelf());
    EXPECT_FALSE(blocker->activeSelf());
    EXPECT_FALSE(Shown(ui().loseIcon));
    EXPECT_TRUE(GameController::Instance()->attempts().records().empty());
    // Longer than the one second after which a main character's death without an effect resets the
    // level, so a reset would have shown by now.
    Advance(1.5f);
    EXPECT_FALSE(enemy->gameObject().activeSelf());
    EXPECT_TRUE(hero->isMove) << "no reset follows an enemy's death";
}

// One contact with the goal. The index counts from 0, so 2 stands for level 3, and ratePopup tells
// whether the rating request is expected along with the win panel.
struct FinishCase {
    const char* name;
    int indexBefore;
    bool rated;
    bool countdownEnded;
    bool wins;
    bool ratePopup;
};

void PrintTo(const FinishCase& c, std::ostream* os) {
    *os << std::boolalpha << "{indexBefore: " << c.indexBefore << ", rated: " << c.rated
        << ", countdownEnded: " << c.countdownEnded << ", wins: " << c.wins
        << ", ratePopup: " << c.ratePopup << "}";
}

class FinishContact : public ActorCaseTest<FinishCase> {};

TEST_P(FinishContact, WinsAtOnceAndShowsTheWinPanelASecondLater) {
    const FinishCase& c = GetParam();
    Box("Goal", {0, 0}, BodyType::Static, "Finish", {4, 1});
    MainObjController* hero = Character("main", {0, 1.6f});
    Ground({10, 0}, {4, 1});
    // The bystander and the block stand on ground of their own, away from the goal, to show that a
    // win freezes bodies that took no part in it.
    MainObjController* bystander = Character("main", {10, 1.1f});
    Ground({20, 0}, {4, 1});
    Obstacles* block = Obstacle(Obstacles::Type::ObjectNormal, {20, 1.1f});
    ASSERT_NE(SpawnLevel(), nullptr);
    // A stored rating must keep the popup away on a level that would otherwise show it.
    if (c.rated) prefs->SetInt("Rated", 4);
    LevelManager* levels = LevelManager::Instance();
    levels->setIndexLevel(c.indexBefore);
    StartAttempt();
    CountDown::Instance()->endGame = c.countdownEnded;
    GameController* game = GameController::Instance();

    // The losing case gets the full 1.5 seconds that a winning one may use to reach the goal, then
    // ends here, since no win state exists to check.
    if (!c.wins) {
        Advance(1.5f);
        EXPECT_FALSE(game->finish());
        EXPECT_EQ(levels->indexLevel(), c.indexBefore);
        EXPECT_FALSE(Shown(ui().winIcon));
        EXPECT_TRUE(game->attempts().records().empty());
        return;
    }
    ASSERT_TRUE(RunUntil([&] { return game->finish(); }, 1.5f));
    // The index moves on at the moment of the win, while the record below keeps the level just
    // played: from index 2 it becomes 3, and the record says level 3.
    EXPECT_EQ(levels->indexLevel(), c.indexBefore + 1);
    EXPECT_EQ(hero->rb->bodyType(), BodyType::Static);
    for (engine::Body2D* b : {hero->rb.get(), bystander->rb.get(), block->rb.get()})
        EXPECT_EQ(b->constraints(), engine::kFreezeAll) << b->gameObject().name();
    EXPECT_TRUE(blocker->activeSelf());
    EXPECT_TRUE(Shown(ui().winIcon));
    ASSERT_EQ(game->attempts().records().size(), 1u);
    const AttemptRecord& won = game->attempts().records()[0];
    EXPECT_EQ(won.level, c.indexBefore + 1);
    EXPECT_EQ(won.result, AttemptResult::Won);
    EXPECT_EQ(won.cause, AttemptCause::Goal);
    EXPECT_NEAR(won.time, scene.time().time, kStep);  // decided within the last frame

    // The panel is looked for 0.9 and 1.1 seconds after the win, on both sides of its one-second
    // delay.
    Advance(0.9f);
    EXPECT_FALSE(winPanel->activeSelf());
    EXPECT_FALSE(ratePopup->activeSelf());
    Advance(0.2f);
    EXPECT_TRUE(winPanel->activeSelf());
    EXPECT_EQ(ratePopup->activeSelf(), c.ratePopup);
}

INSTANTIATE_TEST_SUITE_P(
    Actors, FinishContact,
    ::testing::Values(FinishCase{"Level3", 2, false, false, true, true},
                      FinishCase{"Level15", 14, false, false, true, true},
                      FinishCase{"Level27", 26, false, false, true, true},
                      FinishCase{"Level4", 3, false, false, true, false},
                      FinishCase{"Level3AfterRating", 2, true, false, true, false},
                      FinishCase{"AfterTheCountdown", 2, false, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A kinematic line rising at 2 units per second into a weightless running enemy.
struct LineScene {
    LineScene(ActorScene& s, bool destroyByLine, bool stopByLine) {
        line = s.Box("Line", {0, 0}, BodyType::Kinematic, "line", {4, 0.2f})
                   ->GetComponent<engine::Body2D>();
        enemy = s.Character("enemy", {0, 1.5f});
        // Without gravity the enemy hangs still, so a speed it gains later comes from the line.
        enemy->rb->setGravityScale(0);
        enemy->isDestroyByLine = destroyByLine;
        enemy->isStopByLine = stopByLine;
        EXPECT_NE(s.SpawnLevel(), nullptr);
        // The controller has to know the line's body, because the stopping case expects that body
        // to come to rest.
        DrawController::Instance()->m_Rigidbody2D = line;
        s.StartAttempt();
        // Set after the start of the attempt, so the line rises while the enemy is already
        // running.
        line->setVelocity({0, 2});
    }
    engine::Body2D* line;
    MainObjController* enemy;
};

// Two flags going in and the expected outcome coming out. With both flags set the kill wins and
// the line moves on.
struct LineCase {
    const char* name;
    bool destroyByLine, stopByLine;
    bool dies, stops;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << std::boolalpha << "{destroyByLine: " << c.destroyByLine
        << ", stopByLine: " << c.stopByLine << ", dies: " << c.dies << ", stops: " << c.stops
        << "}";
}

class LineContact : public ActorCaseTest<LineCase> {};

TEST_P(LineContact, KillsOrStopsTheCharacterAsItsFlagsSay) {
    const LineCase& c = GetParam();
    LineScene s(*this, c.destroyByLine, c.stopByLine);
    // Ends at whichever outcome comes first: the enemy is dead, the line has dropped below half
    // its speed of 2, or the enemy is being pushed at more than 1. The checks after it then tell
    // which one it was.
    ASSERT_TRUE(RunUntil(
        [&] {
            return s.enemy->isDead || s.line->velocity().y < 1 || s.enemy->rb->velocity().y > 1;
        },
        2));
    EXPECT_EQ(s.enemy->isDead, c.dies);
    EXPECT_EQ(s.enemy->gameObject().activeSelf(), !c.dies);
    Advance(0.3f);
    if (c.stops) {
        EXPECT_NEAR(s.line->velocity().y, 0, 1e-4);
        EXPECT_NEAR(s.enemy->rb->velocity().y, 0, 0.05);
    } else {
        EXPECT_NEAR(s.line->velocity().y, 2, 1e-4);
    }
    // Contacts do not slow a kinematic body, so the line keeps its speed of 2 and the weightless
    // enemy takes it over.
    if (!c.dies && !c.stops) {
        EXPECT_NEAR(s.enemy->rb->velocity().y, 2, 0.05) << "pushed by the line";
    }
}

INSTANTIATE_TEST_SUITE_P(Actors, LineContact,
                         ::testing::Values(LineCase{"DestroyByLine", true, false, true, false},
                                           LineCase{"StopByLine", false, true, false, true},
                                           LineCase{"DestroyWinsOverStop", true, true, true, false},
                                           LineCase{"Neither", false, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActorTest, SecondLineContactOfACharacterKilledByTheLineIsIgnored) {
    LineScene s(*this, true, false);
    ASSERT_TRUE(RunUntil([&] { return s.enemy->isDead; }, 2));
    // Out of the world for one step, then back while the line overlaps it: a new contact begins.
    Advance(kStep);
    // Switching the object on by hand leaves isDead set, so the new contact meets a character that
    // counts as dead. A second kill would switch the object off again.
    s.enemy->gameObject().SetActive(true);
    Advance(0.3f);
    EXPECT_TRUE(s.enemy->gameObject().activeSelf());
}

}  // namespace
}  // namespace actortest

namespace actortest {
namespace {

TEST_F(ActorTest, TwoRunningMainCharactersThatTouchBothDie) {
    Ground({0, -0.5f}, {20, 1});
    // The lower character stands on the ground and the upper one drops onto it, so the contact
    // comes from the fall alone.
    MainObjController* below = Character("main", {0, 0.5f});
    MainObjController* above = Character("main", {0, 2.5f});
    ASSERT_NE(SpawnLevel(), nullptr);
    StartAttempt();
    // Whichever hears the contact first kills the other; the other still hears it too.
    ASSERT_TRUE(RunUntil([&] { return below->isDead || above->isDead; }, 2));
    EXPECT_TRUE(below->isDead);
    EXPECT_TRUE(above->isDead);
}

}  // namespace
}  // namespace actortest

namespace actortest {
namespace {

TEST_F(ActorTest, TwoCharactersReachingTheGoalInOneStepWinOnce) {
    Box("Goal", {0, -0.5f}, BodyType::Static, "Finish", {20, 1});
    // Both start at the same height above one wide goal, so they land in the same step and both
    // report the contact.
    Character("main", {-4, 1.5f});
    Character("main", {4, 1.5f});
    ASSERT_NE(SpawnLevel(), nullptr);
    int before = LevelManager::Instance()->indexLevel();
    StartAttempt();
    ASSERT_TRUE(RunUntil([&] { return GameController::Instance()->finish(); }, 2));
    // Leaves time for a second win to raise the index again or to add a record.
    Advance(0.2f);
    EXPECT_EQ(LevelManager::Instance()->indexLevel(), before + 1) << "no level is skipped";
    EXPECT_EQ(GameController::Instance()->attempts().records().size(), 1u);
}

TEST_F(ActorTest, WonLevelStaysWonWhateverHappensAfter) {
    Box("Goal", {0, -0.5f}, BodyType::Static, "Finish", {20, 1});
    MainObjController* hero = Character("main", {0, 1.5f});
    // Static and 6 units to the side, so the hero reaches the goal without touching the bomb.
    Obstacles* bomb = Obstacle(Obstacles::Type::Bomb, {6, 0.5f}, "Untagged", BodyType::Static);
    ASSERT_NE(SpawnLevel(), nullptr);
    StartAttempt();
    ASSERT_TRUE(RunUntil([&] { return GameController::Instance()->finish(); }, 2));
    // A late explosion and a bullet after the win: the character may go, the win stays.
    bomb->ThisDie();
    EXPECT_TRUE(hero->isDead);
    // Asks for a judgement while the only main character is dead; the win already recorded has to
    // stand.
    GameController::Instance()->CheckWin();
    // Covers the second until the win panel shows as well as the second after which a death would
    // reset the level.
    Advance(1.5f);
    EXPECT_TRUE(winPanel->activeSelf());
    EXPECT_TRUE(DrawController::Instance()->drawed) << "the level was not reset";
    const auto& records = GameController::Instance()->attempts().records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].result, AttemptResult::Won);
}

}  // namespace
}  // namespace actortest
