/*
 * Tests a surface effector, which drives bodies lying on its object's collider sideways at a set
 * speed. A crate is dropped onto a belt, the world is stepped, and the crate's horizontal velocity
 * is compared with the belt's. Further tests cover the effector's arrival, removal and re-enabling
 * while a crate is already lying there, when neither the crate nor the belt's shape changes.
 */
#include <ostream>

#include "engine/physics/SurfaceEffector.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace physics_test {
namespace {

// The expected velocity is given separately from the speed because a disabled belt keeps its speed
// setting but must leave the crate at 0.
struct BeltCase {
    const char* name;
    float speed;
    bool enabled;
    float expectedVelocity;
};

void PrintTo(const BeltCase& c, std::ostream* os) {
    *os << std::boolalpha << "{speed: " << c.speed << ", enabled: " << c.enabled
        << ", expectedVelocity: " << c.expectedVelocity << "}";
}

class SurfaceEffectorTest : public PhysicsScene, public ::testing::WithParamInterface<BeltCase> {};

TEST_P(SurfaceEffectorTest, BeltDrivesWhatLiesOnItAlongItsRight) {
    const BeltCase& c = GetParam();
    SceneObject* belt = Object("Belt", {0, 0});
    Box(belt, {20, 0.5f});
    auto* effector = belt->AddComponent<SurfaceEffector>();
    effector->speed = c.speed;
    effector->setEnabled(c.enabled);
    // The belt's top is at 0.25 and the crate's half height is 0.25, so it drops a quarter unit
    // and rests at 0.5.
    SceneObject* crate = Object("Crate", {0, 0.75f});
    Body2D* body = Body(crate);
    Box(crate, {0.5f, 0.5f});
    Steps(50);
    EXPECT_NEAR(body->velocity().x, c.expectedVelocity, 0.05f);
    // Fifty steps are one second, so the distance roughly equals the speed. The wide tolerance
    // covers the time spent falling and gaining speed.
    EXPECT_NEAR(crate->transform().position().x, c.expectedVelocity, 0.5f);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Belts, SurfaceEffectorTest,
                         ::testing::Values(BeltCase{"Forward", 2, true, 2},
                                           BeltCase{"Backward", -1, true, -1},
                                           BeltCase{"Disabled", 2, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

using SurfaceEffectorWakeTest = PhysicsScene;

TEST_F(SurfaceEffectorWakeTest, BodyAsleepOnAStoppedBeltRidesWhenItRunsAgain) {
    SceneObject* belt = Object("Belt", {0, 0});
    Box(belt, {20, 0.5f});
    auto* effector = belt->AddComponent<SurfaceEffector>();
    effector->setEnabled(false);
    SceneObject* crate = Object("Crate", {0, 0.75f});
    Body2D* body = Body(crate);
    Box(crate, {0.5f, 0.5f});
    Steps(100);  // long enough for Box2D to put the resting crate to sleep
    effector->speed = 2;
    // Box2D does not move a sleeping body, so enabling the effector has to wake the crate as well
    // as start the belt.
    effector->setEnabled(true);
    Steps(50);
    EXPECT_NEAR(body->velocity().x, 2, 0.05f);
}

// Another belt keeps effectors in the world throughout, so a collider that already looked for
// its effector has to notice one arriving on its object and leaving it.
TEST_F(SurfaceEffectorWakeTest, EffectorAddedToAPlainFloorDrivesAndItsRemovalStops) {
    // Ten units below the floor, out of the crate's reach, so its speed of 1 cannot affect the
    // result.
    SceneObject* other = Object("OtherBelt", {0, -10});
    Box(other, {4, 0.5f});
    other->AddComponent<SurfaceEffector>()->speed = 1;
    SceneObject* floor = Object("Floor", {0, 0});
    Box(floor, {20, 0.5f});
    SceneObject* crate = Object("Crate", {0, 0.75f});
    Body2D* body = Body(crate);
    Box(crate, {0.5f, 0.5f});
    // The crate lands after about 11 steps, so it has been touching the plain floor for a while
    // when the effector is added.
    Steps(20);
    EXPECT_NEAR(body->velocity().x, 0, 0.05f);
    auto* effector = floor->AddComponent<SurfaceEffector>();
    effector->speed = 2;
    Steps(50);
    EXPECT_NEAR(body->velocity().x, 2, 0.05f);
    scene.Destroy(effector);
    // With the effector gone, friction against the plain floor brings the crate to a stop within
    // this second.
    Steps(50);
    EXPECT_NEAR(body->velocity().x, 0, 0.05f);
}

}  // namespace
}  // namespace physics_test
