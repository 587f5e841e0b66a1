/*
 * Tests the world's overlap query and its two ways of keeping colliders apart: ignoring a single
 * pair, and the layer matrix. Crates are dropped over a platform, where those that may collide
 * come to rest on it and the others fall through. Both settings are also changed while a crate is
 * resting, to show that an existing contact gives way.
 */
#include "tests/engine/physics/PhysicsTestScene.h"

namespace physics_test {
namespace {

using PhysicsWorldTest = PhysicsScene;

TEST_F(PhysicsWorldTest, OverlapCircleAllIsExactFiltersAndKeepsCreationOrder) {
    SceneObject* boxObj = Object("Box", {1, 0});
    boxObj->setLayer(3);
    Collider* box = Box(boxObj, {1, 1});
    SceneObject* zone = Object("Zone", {-1, 0});
    Collider* trigger = Circle(zone, 0.3f);
    trigger->setIsTrigger(true);
    SceneObject* ballObj = Object("Ball", {0, 0.2f});
    // Without gravity the ball stays where it was put during the step before the queries.
    Body(ballObj)->setGravityScale(0);
    Collider* ball = Circle(ballObj, 0.5f);
    // Its bounds overlap the query's, its shape does not.
    SceneObject* diamond = Object("Diamond", {1.3f, 1.3f});
    // Turned by 45 degrees, the box has bounds that start at about 0.59 on both axes, so their
    // corner is 0.84 from the origin and inside the query. Its nearest side is 1.3 * sqrt(2) - 0.5
    // = 1.34 away, outside the radius of 1.
    diamond->transform().setLocalRotationDegrees(45);
    Box(diamond, {1, 1});
    Steps(1);

    using List = std::vector<Collider*>;
    EXPECT_EQ(world.OverlapCircleAll({0, 0}, 1), (List{box, trigger, ball}));
    // The mask holds one bit per layer, so this keeps layer 3 and the next query keeps everything
    // but layer 3.
    EXPECT_EQ(world.OverlapCircleAll({0, 0}, 1, 1 << 3), (List{box}));
    EXPECT_EQ(world.OverlapCircleAll({0, 0}, 1, ~(1 << 3)), (List{trigger, ball}));
    world.queriesHitTriggers = false;
    EXPECT_EQ(world.OverlapCircleAll({0, 0}, 1), (List{box, ball}));
}

TEST_F(PhysicsWorldTest, IgnoredPairPassesThroughWhileOthersStillLand) {
    Collider* platform = Box(Object("Platform", {0, 0}), {6, 0.2f});
    Collider* crates[2];
    ContactLog* logs[2];
    for (int i = 0; i < 2; ++i) {
        SceneObject* o = Object("Crate", {i == 0 ? -1.5f : 1.5f, 1});
        Body(o);
        crates[i] = Box(o, {1, 1});
        logs[i] = o->AddComponent<ContactLog>();
    }
    // The pair has no order: it is ignored as crate and platform, asked for as platform and crate,
    // and set the other way round again below.
    world.IgnoreCollision(crates[1], platform);
    EXPECT_TRUE(world.IsIgnored(platform, crates[1]));
    Steps(40);
    EXPECT_NEAR(crates[0]->transform().position().y, 0.6f, 0.02f);
    EXPECT_LT(crates[1]->transform().position().y, -0.5f);
    EXPECT_TRUE(logs[1]->lines.empty());

    // Ignoring a pair that touches ends its contact.
    world.IgnoreCollision(platform, crates[0]);
    // Twenty steps of fall from 0.6 cover about 0.82 units and end near -0.22, hence the limit of
    // 0.
    Steps(20);
    EXPECT_LT(crates[0]->transform().position().y, 0);
    EXPECT_EQ(logs[0]->lines, (std::vector<std::string>{"enter:Platform", "exit:Platform"}));
}

TEST_F(PhysicsWorldTest, LayerMatrixDecidesWhoCollides) {
    SceneObject* platform = Object("Platform", {0, 0});
    platform->setLayer(9);
    Box(platform, {6, 0.2f});
    SceneObject* ghost = Object("Ghost", {-1.5f, 1});
    ghost->setLayer(8);
    Body(ghost);
    Box(ghost, {1, 1});
    SceneObject* crate = Object("Crate", {1.5f, 1});
    Body(crate);
    Box(crate, {1, 1});
    // Set as (8, 9) and read back as (9, 8). Layer 8 still collides with itself, and the crate, on
    // the default layer, still lands.
    world.SetLayerCollision(8, 9, false);
    EXPECT_FALSE(world.GetLayerCollision(9, 8));
    EXPECT_TRUE(world.GetLayerCollision(8, 8));
    Steps(40);
    EXPECT_LT(ghost->transform().position().y, -0.5f);
    EXPECT_NEAR(crate->transform().position().y, 0.6f, 0.02f);

    // Moving a resting object onto the layer takes effect at the next step.
    crate->setLayer(8);
    Steps(20);
    EXPECT_LT(crate->transform().position().y, 0);
}

}  // namespace
}  // namespace physics_test
