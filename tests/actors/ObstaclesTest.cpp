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
    s.bomb->explosionRange = 6;
    MainObjController* nearHero = Character("main", {5.5f, 0.5f});
    MainObjController* farHero = Character("main", {7, 0.5f});
    ASSERT_NE(SpawnLevel(), nullptr);
    StartAttempt();

    ASSERT_TRUE(RunUntil([&] { return s.fx->activeSelf(); }, 2));
    EXPECT_FALSE(s.sprite->enabled());
    EXPECT_EQ(s.bomb->rb->bodyType(), BodyType::Static);
    EXPECT_TRUE(enemy->isDead);
    EXPECT_TRUE(nearHero->isDead);
    EXPECT_FALSE(farHero->isDead);
    EXPECT_TRUE(blocker->activeSelf()) << "a main character died: the level is lost";
}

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
    launcher->gravityScl = 0;
    auto* bullet = o->AddComponent<Obstacles>();
    bullet->type = Type::AutoBullet;
    bullet->movingComponent = launcher;
    MainObjController* enemy = Character("enemy", {2, 2}, BodyType::Static, BodyType::Static);
    Advance(0.04f);
    ASSERT_TRUE(bullet->polyCol);
    EXPECT_EQ(bullet->polyCol->isTrigger(), true) << "a drifting bullet is a trigger";
    EXPECT_NEAR(bullet->rb->velocity().x, 0.5f, 1e-4);

    if (c.levelWon) GameController::Instance()->setFinish(true);
    if (c.started) bullet->StartMove();
    ASSERT_FALSE(DrawController::Instance()->drawed);
    EXPECT_TRUE(RunUntil([&] { return enemy->isDead; }, 3));
    EXPECT_FALSE(enemy->gameObject().activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Actors, Bullet,
                         ::testing::Values(BulletCase{"DriftingBeforeTheStart", false, false},
                                           BulletCase{"LaunchedAfterTheWin", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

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
    for (const Row& r : rows) obstacles.push_back(Obstacle(r.type, {x += 3, 0}, "Untagged", K));
    Advance(0.04f);
    for (size_t i = 0; i < obstacles.size(); ++i)
        EXPECT_EQ(obstacles[i]->rb->bodyType(), rows[i].afterReset) << "start pose, row " << i;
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
    target->transform().setRotationDegrees(20);
    ASSERT_NE(SpawnLevel(), nullptr);
    StartAttempt();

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
