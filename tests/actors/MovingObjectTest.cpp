/*
 * Covers objects that move themselves or others: a turning wheel with a driven surface, a spinner,
 * a pad that throws characters and a body kept under a height limit. No level is spawned; the
 * tests build single objects, set the drawn and finished flags of the shared controllers directly
 * and measure angles, speeds or positions after a known time. The wheel is reset and started
 * through its Obstacles component, which holds it as movingComponent.
 */
#include <algorithm>
#include <ostream>

#include <gtest/gtest.h>

#include "actors/MovingObject.h"
#include "tests/actors/ActorScene.h"

namespace actortest {
namespace {

TEST_F(ActorTest, WheelStoppedByTheLineTurnsAgainAfterTheReset) {
    SceneObject* wheelObject = Box("Wheel", {0, 0}, BodyType::Static, "Untagged", {3, 0.4f});
    auto* effector = wheelObject->AddComponent<engine::SurfaceEffector>();
    auto* wheel = wheelObject->AddComponent<MovingObject>();
    wheel->moveType = MoveType::RotateConstant;
    wheel->isStopByLine = true;
    wheel->surfaceEffector = effector;
    auto* obstacle = wheelObject->AddComponent<Obstacles>();
    obstacle->type = Obstacles::Type::ObjectNormal;
    obstacle->movingComponent = wheel;
    // A speed other than 0 is needed here, since the stop is seen by it falling to 0 and the next
    // start by its return to -10.
    effector->speed = -10;
    auto angle = [&] { return wheelObject->transform().rotationDegrees(); };

    Advance(0.2f);
    EXPECT_NEAR(angle(), -10, 1.5f) << "turns at -50 degrees per second from creation on";
    SceneObject* line = Box("Line", {0, 1.5f}, BodyType::Dynamic, "line", {1, 0.2f});
    ASSERT_TRUE(RunUntil([&] { return wheel->isStop; }, 2));
    EXPECT_EQ(effector->speed, 0);
    float stoppedAt = angle();
    // The angle has to stay exactly the same, so even a slow drift after the stop would fail.
    Advance(0.3f);
    EXPECT_EQ(angle(), stoppedAt);

    // Taken away before the reset, or the line still lying there could stop the wheel again.
    line->SetActive(false);
    obstacle->Reset();
    EXPECT_FALSE(wheel->isStop);
    EXPECT_NEAR(angle(), 0, 1e-3);
    Advance(0.2f);
    EXPECT_NEAR(angle(), -10, 1.5f);
    EXPECT_EQ(effector->speed, 0) << "the surface drives again only from the next start";
    obstacle->StartMove();
    EXPECT_EQ(effector->speed, -10);
}

TEST_F(ActorTest, AfterTheWinOnlyTheRotatingObjectKeepsTurning) {
    SceneObject* wheel = scene.CreateObject("Wheel", holder);
    wheel->AddComponent<MovingObject>()->moveType = MoveType::RotateConstant;
    SceneObject* spinner = scene.CreateObject("Spinner", holder);
    spinner->AddComponent<RotatingObject>();
    Advance(0.1f);
    GameController::Instance()->setFinish(true);
    float wheelAt = wheel->transform().rotationDegrees();
    float spinnerAt = spinner->transform().rotationDegrees();
    // At 50 degrees per second the spinner covers 10 degrees in this time, while the wheel must
    // not change at all.
    Advance(0.2f);
    EXPECT_EQ(wheel->transform().rotationDegrees(), wheelAt);
    EXPECT_NEAR(spinner->transform().rotationDegrees() - spinnerAt, 10, 1e-3);
}

// The character's tag, the state of the game and the source of the direction for one landing on
// the pad, with the expected result.
struct BungeeCase {
    const char* name;
    const char* tag;
    bool drawed;
    bool levelWon;
    bool withDirection;  // without one the character's own right axis is used
    bool thrown;
};

void PrintTo(const BungeeCase& c, std::ostream* os) {
    *os << std::boolalpha << "{tag: " << c.tag << ", drawed: " << c.drawed
        << ", levelWon: " << c.levelWon << ", withDirection: " << c.withDirection
        << ", thrown: " << c.thrown << "}";
}

class BungeePad : public ActorCaseTest<BungeeCase> {};

TEST_P(BungeePad, ThrowsOnlyMainCharactersWhileTheLineIsDrawn) {
    const BungeeCase& c = GetParam();
    SceneObject* padObject = Box("Pad", {0, 0}, BodyType::Static, "Untagged", {3, 1});
    auto* pad = padObject->AddComponent<Bungee>();
    // The direction object is a child of the pad and is left unturned.
    if (c.withDirection) pad->force = scene.CreateObject("Direction", padObject);
    MainObjController* character = Character(c.tag, {0, 1.5f}, BodyType::Dynamic);
    // Turned a quarter: its right axis points up.
    if (!c.withDirection) character->transform().setRotationDegrees(90);
    Advance(0.02f);
    DrawController::Instance()->drawed = c.drawed;
    GameController::Instance()->setFinish(c.levelWon);

    // The highest upward speed is kept, because the throw lasts one step and gravity eats into it
    // from then on; the speed at the end would not show it.
    float fastestUp = 0;
    for (int i = 0; i < 50; ++i) {
        scene.Frame(kStep);
        fastestUp = std::max(fastestUp, character->rb->velocity().y);
    }
    // 300 for one 0.02 s step on a mass of 1: 6 units per second upwards.
    if (c.thrown) {
        // Half of the expected 6, which leaves room for the speed of the fall and still lies well
        // above a mere bounce.
        EXPECT_GT(fastestUp, 3);
    } else {
        EXPECT_LT(fastestUp, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Actors, BungeePad,
    ::testing::Values(BungeeCase{"Main", "main", true, false, true, true},
                      BungeeCase{"Enemy", "enemy", true, false, true, false},
                      BungeeCase{"BeforeTheLine", "main", false, false, true, false},
                      BungeeCase{"AfterTheWin", "main", true, true, true, false},
                      BungeeCase{"AlongTheCharactersRightAxis", "main", true, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActorTest, LimitVelocityStaysBelowMaxYAndShowsItsDirection) {
    SceneObject* o = Box("Float", {1, 0}, BodyType::Dynamic);
    // The depth of 3 is there to be cleared: the position checked below has 0 in its place.
    o->transform().setPosition({1, 0, 3});
    auto* body = o->GetComponent<engine::Body2D>();
    body->setGravityScale(0);
    auto* picture = o->AddComponent<engine::SpriteRenderer>();
    auto* limit = o->AddComponent<LimitVelocity>();
    limit->moveType = MoveType::None;
    limit->spriteRenderer = picture;
    // Two separate assets, so comparing pointers tells which picture is shown.
    limit->spriteUp = std::make_shared<engine::SpriteAsset>();
    limit->spriteDown = std::make_shared<engine::SpriteAsset>();
    limit->maxY = 2;
    limit->minY = 0.5f;

    // Free flight at this speed would reach a height of 5 within the second; maxY holds the body
    // at 2.
    body->setVelocity({0, 5});
    Advance(1.0f);
    EXPECT_EQ(o->transform().position(), Vec3(1, 2, 0));
    EXPECT_EQ(picture->sprite, limit->spriteUp);
    body->setVelocity({0, 0.2f});
    Advance(0.04f);
    EXPECT_EQ(picture->sprite, limit->spriteDown) << "0.2 is below minY";
}

}  // namespace
}  // namespace actortest
