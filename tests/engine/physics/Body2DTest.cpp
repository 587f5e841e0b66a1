/*
 * Checks how a Body2D and its colliders keep in step with the scene's transforms while Box2D moves
 * them. The tests build objects with the helpers of the shared physics scene, advance with Steps,
 * and compare the result with worked numbers. Poses are followed both ways: code changes a
 * transform and the body takes it over, then a step moves the body and writes back. Some tests
 * look into the underlying Box2D body to check mass, bounds and shape positions that the wrapper
 * could otherwise report differently.
 */
#include <functional>
#include <ostream>
#include <vector>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include "tests/engine/physics/PhysicsTestScene.h"

namespace physics_test {
namespace {

// The length of one step in the expected values below; it has to match the time that Steps(1)
// advances.
constexpr float kDt = 0.02f;

using Body2DTest = PhysicsScene;

struct MassCase {
    const char* name;
    Vec2 boxSize;
    float density;
    bool autoMass;
    float setMass;  // 0: leave the default
    float expectedMass;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// MassCase. Without it, failures would show the parameter as raw bytes.
void PrintTo(const MassCase& c, std::ostream* os) {
    *os << std::boolalpha << "{box: " << c.boxSize.x << " x " << c.boxSize.y
        << ", density: " << c.density << ", autoMass: " << c.autoMass << ", setMass: " << c.setMass
        << ", expectedMass: " << c.expectedMass << "}";
}

class Body2DMassTest : public PhysicsScene, public ::testing::WithParamInterface<MassCase> {};

TEST_P(Body2DMassTest, AddForceActsForExactlyOneStep) {
    const MassCase& c = GetParam();
    world.setGravity({0, 0});
    SceneObject* o = Object("Crate", {0, 0});
    Body2D* body = Body(o);
    Box(o, c.boxSize)->setDensity(c.density);
    body->setUseAutoMass(c.autoMass);
    if (c.setMass > 0) body->setMass(c.setMass);
    EXPECT_NEAR(body->mass(), c.expectedMass, 1e-4f);

    body->AddForce({12, -6});
    Steps(1);
    // Velocity gained is force / mass * time. With mass 6 that is 12 / 6 * 0.02 = 0.04 along x and
    // -0.02 along y; with mass 1 it is 0.24 and -0.12.
    Vec2 once{12 / c.expectedMass * kDt, -6 / c.expectedMass * kDt};
    EXPECT_NEAR(body->velocity().x, once.x, 1e-5f);
    EXPECT_NEAR(body->velocity().y, once.y, 1e-5f);
    EXPECT_NEAR(body->b2body()->GetMass(), c.expectedMass, 1e-4f);
    // The speed must not change over these steps: a force that stayed on would raise it to four
    // times the value.
    Steps(3);
    EXPECT_NEAR(body->velocity().x, once.x, 1e-5f);
    EXPECT_NEAR(body->velocity().y, once.y, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Masses, Body2DMassTest,
    ::testing::Values(MassCase{"DefaultIsOneWhateverTheSize", {2, 2}, 1, false, 0, 1},
                      MassCase{"SetMass", {2, 2}, 1, false, 4, 4},
                      MassCase{"AutoMassFromDensity", {2, 1}, 3, true, 0, 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Body2DTest, MovePositionReachesTargetInOneStepForEitherMovingType) {
    for (BodyType type : {BodyType::Dynamic, BodyType::Kinematic}) {
        SceneObject* o = Object("Mover", {0, 2});
        Body2D* body = Body(o, type);
        Box(o, {1, 1});
        body->setVelocity({0.5f, 0});
        // Covering 1.5 across and 0.7 up in 0.02 s takes a velocity of (75, 35), far from the
        // body's own 0.5, so a leftover from the move would show clearly below.
        body->MovePosition({1.5f, 2.7f});
        Steps(1);
        EXPECT_NEAR(body->position().x, 1.5f, 1e-4f);
        EXPECT_NEAR(body->position().y, 2.7f, 1e-4f);
        EXPECT_NEAR(o->transform().position().x, 1.5f, 1e-4f);
        EXPECT_NEAR(o->transform().position().y, 2.7f, 1e-4f);
        // The move's velocity is the step's only: the body's own comes back.
        EXPECT_NEAR(body->velocity().x, 0.5f, 1e-5f);
        // Removes the mover at once, so that the next body type does not start on top of it.
        scene.DestroyImmediate(o);
    }
}

TEST_F(Body2DTest, DynamicBodyMovedByMovePositionPushesWhatIsInTheWay) {
    Ground();
    SceneObject* pusher = Object("Pusher", {-2, 0.5f});
    Body2D* p = Body(pusher);
    p->setConstraints(kFreezeRotation);
    Box(pusher, {1, 1});
    SceneObject* crate = Object("Crate", {0, 0.5f});
    Body(crate);
    Box(crate, {1, 1});
    Steps(10);
    for (int i = 0; i < 60; ++i) {
        // Starts from where the pusher really is, so distance lost against the crate is not made
        // up later. Unhindered, 60 moves of 0.04 would take it from -2 to 0.4; the unit boxes
        // touch once it reaches -1.
        p->MovePosition(p->position() + Vec2{0.04f, 0});
        Steps(1);
    }
    EXPECT_GT(p->position().x, -0.2f);                 // it got close to where the crate was...
    EXPECT_GT(crate->transform().position().x, 0.9f);  // ...and the crate went ahead of it
}

TEST_F(Body2DTest, FreezeAllHoldsBodyUnderGravityAndImpactsYetOthersCollideWithIt) {
    SceneObject* post = Object("Post", {0, 2});
    Body2D* frozen = Body(post);
    Box(post, {1, 1});
    // Keeps the body dynamic for contacts while nothing may move or turn it. The ball lands off
    // centre, at x = 0.2, so it would also tip a post that was free to rotate.
    frozen->setConstraints(kFreezeAll);
    auto* log = post->AddComponent<ContactLog>();
    SceneObject* ball = Object("Ball", {0.2f, 5});
    Body2D* ballBody = Body(ball);
    Circle(ball, 0.25f);
    ballBody->setMass(50);  // heavy, to push hard

    Steps(150);
    EXPECT_EQ(frozen->bodyType(), BodyType::Dynamic);
    EXPECT_NEAR(post->transform().position().x, 0, 1e-4f);
    EXPECT_NEAR(post->transform().position().y, 2, 1e-4f);
    EXPECT_NEAR(post->transform().rotationDegrees(), 0, 1e-3f);
    EXPECT_EQ(log->lines, (std::vector<std::string>{"enter:Ball"}));
    // The ball came to rest on top of the post.
    EXPECT_NEAR(ball->transform().position().y, 2.5f + 0.25f, 0.05f);
    EXPECT_LT(ballBody->velocity().Length(), 0.05f);

    frozen->setConstraints(kFreezeNone);
    Steps(10);
    EXPECT_LT(post->transform().position().y, 1.9f);  // free again, it falls
}

TEST_F(Body2DTest, CodeMovesTeleportAndStepsWriteBackKeepingZ) {
    SceneObject* o = Object("Crate", {0, 0});
    Body2D* body = Body(o);
    Box(o, {1, 1});
    body->setGravityScale(0);
    // The body has no z, so the 3 set here must survive when the step writes x, y and the angle
    // back to the transform.
    o->transform().setLocalPosition({5, 4, 3});
    o->transform().setLocalRotationDegrees(30);
    // Degrees per second: one step adds 90 * 0.02 = 1.8 to the 30 set above.
    body->setAngularVelocity(90);
    Steps(1);
    EXPECT_NEAR(body->position().x, 5, 1e-5f);
    EXPECT_NEAR(body->position().y, 4, 1e-5f);
    // (less a trace of the default angular drag)
    EXPECT_NEAR(body->rotation(), 30 + 90 * kDt, 0.01f);
    EXPECT_NEAR(o->transform().rotationDegrees(), body->rotation(), 1e-5f);
    EXPECT_EQ(o->transform().position().z, 3);

    // A static body stays where code puts it; switched to dynamic it falls.
    body->setBodyType(BodyType::Static);
    body->setGravityScale(1);
    Steps(5);
    EXPECT_NEAR(o->transform().position().y, 4, 1e-5f);
    body->setBodyType(BodyType::Dynamic);
    Steps(5);
    EXPECT_LT(o->transform().position().y, 3.99f);
}

TEST_F(Body2DTest, ChildCollidersFormACompoundInTheBodysFrame) {
    SceneObject* root = Object("Cart", {0, 5});
    root->transform().setLocalRotationDegrees(90);
    Body2D* body = Body(root);
    body->setGravityScale(0);
    SceneObject* arm = Object("Arm", {1, 0}, root);
    arm->transform().setLocalScale({2, 2});
    // Cancels the cart's 90 degrees, so the arm is upright in the world. Its local (1, 0) turns to
    // (0, 1), which puts its centre at (0, 6), and the doubled box covers x from -1 to 1 and y
    // from 5.5 to 6.5.
    arm->transform().setLocalRotationDegrees(-90);
    Box(arm, {1, 0.5f});
    Steps(1);

    // Arm: one unit along the cart's x (world up), upright again, scaled to 2 x 1.
    ASSERT_EQ(body->b2body()->GetFixtureList()->GetNext(), nullptr);
    // Box2D adds a polygon skin of 0.01 on every side, hence 1.01 and 5.49 rather than 1 and 5.5.
    b2AABB box = body->b2body()->GetFixtureList()->GetAABB(0);
    EXPECT_NEAR(box.lowerBound.x, -1.01f, 1e-3f);
    EXPECT_NEAR(box.upperBound.x, 1.01f, 1e-3f);
    EXPECT_NEAR(box.lowerBound.y, 5.49f, 1e-3f);
    EXPECT_NEAR(box.upperBound.y, 6.51f, 1e-3f);
    // The centre of mass comes from the shapes; the mass stays the default.
    EXPECT_NEAR(body->b2body()->GetWorldCenter().x, 0, 1e-4f);
    EXPECT_NEAR(body->b2body()->GetWorldCenter().y, 6, 1e-4f);
    EXPECT_NEAR(body->b2body()->GetMass(), 1, 1e-5f);
}

// A body's own steps move and turn its object without rebuilding the shapes under it; a change
// below the body, or of its scale, or a move by hand, must still reach them. The tip's box is
// centred on the tip, so the centre of its shape, placed by the body, is the tip's position.
TEST_F(Body2DTest, ShapesUnderABodyFollowEveryChangeButTheBodysOwnMoves) {
    struct Change {
        const char* name;
        std::function<void(SceneObject& cart, SceneObject& arm, SceneObject& tip)> make;
    };
    const std::vector<Change> changes = {
        {"cart moved by hand", [](auto& cart, auto&, auto&) { cart.transform().setPosition({4, 2, 0}); }},
        {"arm slid", [](auto&, auto& arm, auto&) { arm.transform().setLocalPosition({2, 1, 0}); }},
        {"arm turned", [](auto&, auto& arm, auto&) { arm.transform().setLocalRotationDegrees(40); }},
        {"tip moved", [](auto&, auto&, auto& tip) { tip.transform().setLocalPosition({0, -1, 0}); }},
        {"cart scaled", [](auto& cart, auto&, auto&) { cart.transform().setLocalScale({2, 0.5f}); }},
        {"arm scaled", [](auto&, auto& arm, auto&) { arm.transform().setLocalScale({3, 1}); }},
    };
    world.setGravity({0, -5});
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        SceneObject* cart = Object("Cart", {0, 5});
        Body2D* body = Body(cart);
        body->setAngularVelocity(2);
        SceneObject* arm = Object("Arm", {1, 0}, cart);
        SceneObject* tip = Object("Tip", {1, 0}, arm);
        Box(tip, {0.2f, 0.2f});
        auto centred = [&] {
            const b2Body* b = body->b2body();
            const auto* shape = static_cast<const b2PolygonShape*>(b->GetFixtureList()->GetShape());
            // Takes the shape's centre from body space to world space, so a shape left at an
            // outdated offset shows up as a gap from the tip.
            b2Vec2 centre = b2Mul(b->GetTransform(), shape->m_centroid);
            Vec3 at = tip->transform().position();
            EXPECT_NEAR(centre.x, at.x, 1e-4f);
            EXPECT_NEAR(centre.y, at.y, 1e-4f);
        };
        Steps(10);  // falling and turning
        centred();
        // The check after one step shows that the shape was brought up to date, and the one after
        // ten more that it still follows the body. Scaling the arm by 3, for instance, moves the
        // tip from 2 to 1 + 3 * 1 = 4 units along the cart.
        change.make(*cart, *arm, *tip);
        Steps(1);
        centred();
        Steps(10);
        centred();
        scene.DestroyImmediate(cart);
    }
}

TEST_F(Body2DTest, DisabledBodyLeavesTheWorldWithItsColliders) {
    SceneObject* o = Object("Crate", {0, 3});
    Body2D* body = Body(o);
    Box(o, {1, 1});
    body->setEnabled(false);
    Steps(20);
    EXPECT_EQ(o->transform().position().y, 3);
    EXPECT_TRUE(world.OverlapCircleAll({0, 3}, 0.1f).empty());
    body->setEnabled(true);
    // Asked before any further step, so enabling must put the collider back into the world at
    // once.
    EXPECT_EQ(world.OverlapCircleAll({0, 3}, 0.1f).size(), 1u);
    Steps(20);
    EXPECT_LT(o->transform().position().y, 3);
}

}  // namespace
}  // namespace physics_test
