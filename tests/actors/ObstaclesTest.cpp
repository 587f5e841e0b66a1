/*
 * Checks what each obstacle type does to characters, when it does it and how it comes back after a
 * reset. Most tests place an obstacle, let a character fall on it, and compare deaths or the
 * explosion effect with the expected outcome. BombScene supplies the bomb for the explosion tests;
 * there the effect object starts switched off, and its activation is the sign that the bomb went
 * off. Judging the level through LevelManager is a second way to set off a bomb, apart from
 * contact. The drawn and finished flags are set after the attempt starts, so that each case's own
 * values hold.
 */
#include <ostream>

#include <gtest/gtest.h>

#include "actors/Obstacles.h"
#include "engine/physics/PolygonCollider.h"
#include "tests/actors/ActorScene.h"

namespace actortest {
namespace {

using Type = Obstacles::Type;

// A bomb resting on wide ground, with its explosion effect and picture.
struct BombScene {
    // Takes the surrounding test as its scene, so the bomb and its ground live in the same world
    // as the characters that the test adds afterwards.
    explicit BombScene(ActorScene& s) {
        s.Ground({0, -0.5f}, {60, 1});
        bomb = s.Obstacle(Type::Bomb, {0, 0.5f});
        fx = s.scene.CreateObject("Explosion");
        fx->SetActive(false);
        bomb->FX = fx;
        sprite = bomb->gameObject().AddComponent<engine::SpriteRenderer>();
        bomb->spriteThis = sprite;
    }
    Obstacles* bomb;
    SceneObject* fx;
    engine::SpriteRenderer* sprite;
};

TEST_F(ActorTest, BombTouchedByAnEnemyKillsEveryCharacterInRange) {
    BombScene s(*this);
    MainObjController* enemy = Character("enemy", {0, 2.5f});
    // The range is measured against the two heroes on the ground: 5.5 units away lies inside 6, 7
    // units away lies outside.
    s.bomb->explosionRange = 6;
    MainObjController* nearHero = Character("main", {5.5f, 0.5f});
    MainObjController* farHero = Character("main", {7, 0.5f});
    ASSERT_NE(SpawnLevel(), nullptr);
    StartAttempt();

    ASSERT_TRUE(RunUntil([&] { return s.fx->activeSelf(); }, 2));
    // The bomb's picture goes and its body turns static, but the bomb object itself is not
    // expected to disappear.
    EXPECT_FALSE(s.sprite->enabled());
    EXPECT_EQ(s.bomb->rb->bodyType(), BodyType::Static);
    EXPECT_TRUE(enemy->isDead);
    EXPECT_TRUE(nearHero->isDead);
    EXPECT_FALSE(farHero->isDead);
    EXPECT_TRUE(blocker->activeSelf()) << "a main character died: the level is lost";
}

// What falls on the bomb and whether the line is drawn by then, with the expected result.
struct BombCase {
    const char* name;
    const char* tag;  // of what falls on the bomb
    bool drawed;
    bool explodes;
};

void PrintTo(const BombCase& c, std::ostream* os) {
    *os << std::boolalpha << "{tag: " << c.tag << ", drawed: " << c.drawed
        << ", explodes: " << c.explodes << "}";
}

class BombContact : public ActorCaseTest<BombCase> {};

TEST_P(BombContact, ExplodesOnlyForCharactersOnceTheLineIsDrawn) {
    const BombCase& c = GetParam();
    BombScene s(*this);
    MainObjController* hero = Character("main", {5, 0.5f});
    SceneObject* toucher = nullptr;
    // The three kinds of toucher are built differently but start at the same height over the bomb,
    // so what they are makes the difference and not how they land.
    if (std::string(c.tag) == "enemy")
        toucher = &Character("enemy", {0, 2.5f})->gameObject();
    else if (std::string(c.tag) == "line")
        toucher = Box("Line", {0, 2.5f}, BodyType::Dynamic, "line");
    else
        toucher = &Obstacle(Type::ObjectNormal, {0, 2.5f})->gameObject();
    ASSERT_NE(SpawnLevel(), nullptr);
    StartAttempt();
    DrawController::Instance()->drawed = c.drawed;

    Advance(1.0f);
    EXPECT_EQ(s.fx->activeSelf(), c.explodes);
    // The hero stands 5 units to the side and touches nothing, so its death can only come from the
    // blast.
    EXPECT_EQ(hero->isDead, c.explodes);
    if (!c.explodes) {
        EXPECT_NEAR(toucher->transform().position().y, 1.5f, 0.1f) << "it should lie on the bomb";
    }
}

INSTANTIATE_TEST_SUITE_P(Actors, BombContact,
                         ::testing::Values(BombCase{"Enemy", "enemy", true, true},
                                           BombCase{"Line", "line", true, false},
                                           BombCase{"Obstacle", "Untagged", true, false},
                                           BombCase{"EnemyBeforeTheLine", "enemy", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Whether the bullet was launched and whether the level is won; in both cases the bullet is
// expected to kill.
struct BulletCase {
    const char* name;
    bool started;
    bool levelWon;
};

void PrintTo(const BulletCase& c, std::ostream* os) {
    *os << std::boolalpha << "{started: " << c.started << ", levelWon: " << c.levelWon << "}";
}

class Bullet : public ActorCaseTest<BulletCase> {};

TEST_P(Bullet, KillsTheCharacterItTouchesWhateverTheLevelsState) {
    const BulletCase& c = GetParam();
    SceneObject* o = scene.CreateObject("Bullet", holder);
    o->transform().setPosition({0, 2});
    o->AddComponent<engine::Body2D>();
    o->AddComponent<engine::PolygonCollider>();
    auto* launcher = o->AddComponent<MovingObject>();
    launcher->forcePower = 5;
    // Without gravity the bullet flies level, straight at the enemy placed at the same height.
    launcher->gravityScl = 0;
    auto* bullet = o->AddComponent<Obstacles>();
    bullet->type = Type::AutoBullet;
    bullet->movingComponent = launcher;
    // Static as template and as first type, so the enemy stays where it is until the bullet
    // arrives.
    MainObjController* enemy = Character("enemy", {2, 2}, BodyType::Static, BodyType::Static);
    // The collider and the drift speed are set up in the first frames, so they can be read only
    // after these have run.
    Advance(0.04f);
    ASSERT_TRUE(bullet->polyCol);
    EXPECT_EQ(bullet->polyCol->isTrigger(), true) << "a drifting bullet is a trigger";
    EXPECT_NEAR(bullet->rb->velocity().x, 0.5f, 1e-4);

    if (c.levelWon) GameController::Instance()->setFinish(true);
    if (c.started) bullet->StartMove();
    ASSERT_FALSE(DrawController::Instance()->drawed);
    // Drifting at 0.5, the bullet covers 1.5 units in three seconds; the centres start 2 apart,
    // and the extent of the two shapes closes the rest.
    EXPECT_TRUE(RunUntil([&] { return enemy->isDead; }, 3));
    EXPECT_FALSE(enemy->gameObject().activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Actors, Bullet,
                         ::testing::Values(BulletCase{"DriftingBeforeTheStart", false, false},
                                           BulletCase{"LaunchedAfterTheWin", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs all types through start pose, start and reset, because each step sets the body type anew
// from the obstacle type.
TEST_F(ActorTest, ResetAndStartSetTheBodyTypeByObstacleType) {
    const BodyType S = BodyType::Static, D = BodyType::Dynamic, K = BodyType::Kinematic;
    struct Row {
        Type type;
        BodyType afterReset, afterStart;
    };
    const Row rows[] = {{Type::AutoBullet, K, K},  {Type::AutoBomb, S, D},
                        {Type::Bomb, S, D},        {Type::ObjectNormal, S, D},
                        {Type::Thorns, S, D},      {Type::GroundedThorns, K, K},
                        {Type::SpawnObject, S, D}, {Type::FinishDestroy, S, D}};
    std::vector<Obstacles*> obstacles;
    float x = 0;
    // All of them begin as Kinematic, which makes the change to Static visible; the rows that
    // expect Kinematic show that their type is left as it is.
    for (const Row& r : rows) obstacles.push_back(Obstacle(r.type, {x += 3, 0}, "Untagged", K));
    Advance(0.04f);
    for (size_t i = 0; i < obstacles.size(); ++i)
        EXPECT_EQ(obstacles[i]->rb->bodyType(), rows[i].afterReset) << "start pose, row " << i;
    // Started without a frame in between, so the new type has to be in place as soon as StartMove
    // returns.
    for (size_t i = 0; i < obstacles.size(); ++i) {
        obstacles[i]->StartMove();
        EXPECT_EQ(obstacles[i]->rb->bodyType(), rows[i].afterStart) << "started, row " << i;
    }
    Advance(0.1f);
    for (size_t i = 0; i < obstacles.size(); ++i) {
        obstacles[i]->Reset();
        EXPECT_EQ(obstacles[i]->rb->bodyType(), rows[i].afterReset) << "reset, row " << i;
    }
}

TEST_F(ActorTest, TargetDestroyedByACharacterComesBackStaticAtItsStartPose) {
    Ground({0, -0.5f}, {10, 1});
    MainObjController* hero = Character("main", {0, 0.5f});
    Obstacles* target = Obstacle(Type::FinishDestroy, {0, 3}, "FinishDestroy");
    // Unlike a character, which comes back upright, the target has to return to this angle.
    target->transform().setRotationDegrees(20);
    ASSERT_NE(SpawnLevel(), nullptr);
    StartAttempt();

    // The target falls on the hero and switches itself off; the hero must survive the same
    // contact.
    ASSERT_TRUE(RunUntil([&] { return !target->gameObject().activeSelf(); }, 2));
    EXPECT_FALSE(hero->isDead);
    LevelManager::Instance()->ResetCurLevel(false);
    EXPECT_TRUE(target->gameObject().activeSelf());
    EXPECT_EQ(target->rb->bodyType(), BodyType::Static);
    EXPECT_NEAR(target->transform().position().x, 0, 1e-4);
    EXPECT_NEAR(target->transform().position().y, 3, 1e-4);
    EXPECT_NEAR(target->transform().rotationDegrees(), 20, 1e-3);
}

}  // namespace
}  // namespace actortest

namespace actortest {
namespace {

TEST_F(ActorTest, ExplodedBombIsSpentUntilTheLevelIsReset) {
    BombScene s(*this);
    // This type also goes off when the level is judged, so both ways of setting off a spent bomb
    // can be tried on it.
    s.bomb->type = Type::AutoBomb;
    s.bomb->explosionRange = 4;
    MainObjController* enemy = Character("enemy", {0, 2.5f});
    // Its fall from 12 takes about one and a half seconds, so it arrives well after the first
    // explosion and still within the two-second wait below.
    MainObjController* late = Character("enemy", {0, 12});  // lands on the spent bomb
    MainObjController* hero = Character("main", {8, 0.5f});
    ASSERT_NE(SpawnLevel(), nullptr);
    StartAttempt();
    ASSERT_TRUE(RunUntil([&] { return s.fx->activeSelf(); }, 2));
    EXPECT_TRUE(enemy->isDead);
    s.fx->SetActive(false);  // so that a second explosion would show

    Advance(2.0f);
    EXPECT_FALSE(late->isDead) << "a later contact does not set off a spent bomb";
    // From 8, out of reach, to 2, well inside the range of 4: a second explosion would now kill
    // the hero.
    hero->transform().setPosition({2, 0.5f});  // in range when the level is judged
    LevelManager::Instance()->CheckPassLevel();
    EXPECT_FALSE(hero->isDead) << "nor does the judgement";
    EXPECT_FALSE(s.fx->activeSelf());

    LevelManager::Instance()->ResetCurLevel(false);
    // The reset brings the first enemy back above the bomb, and the new attempt lets it fall on it
    // again.
    StartAttempt();
    EXPECT_TRUE(RunUntil([&] { return s.fx->activeSelf(); }, 2)) << "after the reset it is live";
}

// One fall onto one obstacle. The flags describe the collider and the state of the game, and dies
// is the expected end of the character.
struct HazardCase {
    const char* name;
    Type type;
    const char* tag;  // of the character that falls on it
    bool trigger;     // the obstacle's collider is a trigger area
    bool drawed;
    bool finish;
    bool dies;
};

void PrintTo(const HazardCase& c, std::ostream* os) { *os << c.name; }

class HazardContact : public ActorCaseTest<HazardCase> {};

TEST_P(HazardContact, KillsByTypeOnlyWhileTheLineIsDrawnAndTheLevelUndecided) {
    const HazardCase& c = GetParam();
    Ground({0, -0.5f}, {30, 1});
    // Grounded thorns are given a static body and the other types a dynamic one, which rests on
    // the ground.
    BodyType body = c.type == Type::GroundedThorns ? BodyType::Static : BodyType::Dynamic;
    Obstacles* hazard = Obstacle(c.type, {0, 0.5f}, "Untagged", body);
    // Wide enough to reach a character lying on the obstacle; it matters for the bomb rows of the
    // table.
    hazard->explosionRange = 3;
    if (c.trigger) {
        hazard->GetComponent<engine::BoxCollider>()->setIsTrigger(true);
        // A trigger is not held up by the ground, so with gravity the obstacle would sink away
        // before the character reaches it.
        hazard->gameObject().GetComponent<engine::Body2D>()->setGravityScale(0);
    }
    MainObjController* character = Character(c.tag, {0, 3});
    ASSERT_NE(SpawnLevel(), nullptr);
    StartAttempt();
    DrawController::Instance()->drawed = c.drawed;
    GameController::Instance()->setFinish(c.finish);
    // Long enough for the character to fall from 3 onto the obstacle and for a wrong death to show
    // as well.
    Advance(1.5f);
    EXPECT_EQ(character->isDead, c.dies);
}

INSTANTIATE_TEST_SUITE_P(
    Actors, HazardContact,
    ::testing::Values(
        HazardCase{"ThornsKillMain", Type::Thorns, "main", false, true, false, true},
        HazardCase{"ThornsKillEnemy", Type::Thorns, "enemy", false, true, false, true},
        HazardCase{"ThornsSpareUntagged", Type::Thorns, "Untagged", false, true, false, false},
        HazardCase{"ThornsBeforeTheLine", Type::Thorns, "main", false, false, false, false},
        HazardCase{"ThornsAfterTheWin", Type::Thorns, "main", false, true, true, false},
        HazardCase{"ThornTriggerKills", Type::Thorns, "main", true, true, false, true},
        HazardCase{"GroundedThornTriggerKills", Type::GroundedThorns, "enemy", true, true, false,
                   true},
        HazardCase{"GroundedThornsSolid", Type::GroundedThorns, "main", false, true, false, true},
        HazardCase{"BombTriggerDoesNotExplode", Type::Bomb, "enemy", true, true, false, false},
        HazardCase{"AutoBombExplodes", Type::AutoBomb, "enemy", false, true, false, true},
        HazardCase{"BombAfterTheWin", Type::Bomb, "enemy", false, true, true, false},
        HazardCase{"ObjectNormalIsHarmless", Type::ObjectNormal, "main", false, true, false, false},
        HazardCase{"SpawnObjectIsHarmless", Type::SpawnObject, "main", false, true, false, false},
        HazardCase{"TargetIsHarmless", Type::FinishDestroy, "main", false, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace actortest

namespace actortest {
namespace {

// The bomb type, and whether judging the level is expected to set it off.
struct JudgedBombCase {
    const char* name;
    Type type;
    bool goesOff;
};

void PrintTo(const JudgedBombCase& c, std::ostream* os) { *os << c.name; }

class JudgedBomb : public ActorCaseTest<JudgedBombCase> {};

TEST_P(JudgedBomb, OnlyAnAutoBombGoesOffWhenANormalLevelIsJudged) {
    const JudgedBombCase& c = GetParam();
    BombScene s(*this);
    s.bomb->type = c.type;
    s.bomb->explosionRange = 6;
    // Stands 4 units away, within the range of 6 but clear of the bomb itself.
    MainObjController* hero = Character("main", {4, 0.5f});
    ASSERT_NE(SpawnLevel(), nullptr);
    StartAttempt();
    Advance(1.0f);
    ASSERT_FALSE(s.fx->activeSelf()) << "nothing touched it";
    // The result depends on the order inside the judgement: the auto bomb kills the hero first, so
    // the level counts as failed, while the plain bomb stays quiet and the level passes.
    bool passed = LevelManager::Instance()->CheckPassLevel();
    EXPECT_EQ(s.fx->activeSelf(), c.goesOff);
    EXPECT_EQ(hero->isDead, c.goesOff) << "it goes off before the characters are counted";
    EXPECT_EQ(passed, !c.goesOff);
}

INSTANTIATE_TEST_SUITE_P(Actors, JudgedBomb,
                         ::testing::Values(JudgedBombCase{"AutoBomb", Type::AutoBomb, true},
                                           JudgedBombCase{"Bomb", Type::Bomb, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace actortest
