/*
 * Tests the hinge joint as a motor, as a pin that holds a point of a swinging body, and through
 * its life cycle. Each test adds a body first and then a hinge to the same object, steps the world
 * so the joint gets made, and compares angles, anchors and positions with values worked out by
 * hand.
 */
#include "engine/physics/HingeJoint.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace physics_test {
namespace {

using HingeJointTest = PhysicsScene;

TEST_F(HingeJointTest, MotorTurnsTheBodyAtItsSpeed) {
    SceneObject* wheel = Object("Wheel", {2, 3});
    Body2D* body = Body(wheel);
    Box(wheel, {2, 0.4f});
    auto* hinge = wheel->AddComponent<HingeJoint>();
    hinge->setMotor({90, 1000});
    hinge->setUseMotor(true);
    Steps(50);  // one second
    ASSERT_TRUE(hinge->connected());
    EXPECT_NEAR(body->angularVelocity(), -90, 0.5f);  // positive speed turns clockwise
    EXPECT_NEAR(wheel->transform().rotationDegrees(), -90, 3);
    // The joint angle counts clockwise as the motor does, so it reads 90 where the object's
    // rotation reads -90.
    EXPECT_NEAR(hinge->jointAngle(), 90, 3);
    // No anchor was set, so the hinge holds the body at its own origin and gravity cannot move it.
    EXPECT_NEAR(body->position().x, 2, 1e-3f);
    EXPECT_NEAR(body->position().y, 3, 1e-3f);

    hinge->setUseMotor(false);
    // The spin is cleared by hand; the following steps show that the switched-off motor does not
    // start it again.
    body->setAngularVelocity(0);
    Steps(10);
    EXPECT_NEAR(body->angularVelocity(), 0, 1e-3f);
}

TEST_F(HingeJointTest, HoldsTheAnchorWhileTheBodySwings) {
    SceneObject* bar = Object("Bar", {0, 2});
    Body2D* body = Body(bar);
    Box(bar, {2, 0.2f});
    auto* hinge = bar->AddComponent<HingeJoint>();
    hinge->anchor = {-1, 0};  // the left end, held to the world
    Steps(1);
    // With no connected body this anchor is in world coordinates: the bar's position (0, 2) plus
    // the local anchor (-1, 0) gives (-1, 2).
    EXPECT_NEAR(hinge->connectedAnchor.x, -1, 1e-5f);
    EXPECT_NEAR(hinge->connectedAnchor.y, 2, 1e-5f);
    Steps(40);
    Vec3 end = bar->transform().TransformPoint({-1, 0, 0});
    EXPECT_NEAR(end.x, -1, 0.01f);
    EXPECT_NEAR(end.y, 2, 0.01f);
    EXPECT_LT(body->position().y, 1.5f);  // the free end swung down
}

TEST_F(HingeJointTest, JointGoesWithEitherBodyAndWithDisabling) {
    for (bool destroyConnected : {true, false}) {
        SCOPED_TRACE(destroyConnected);
        SceneObject* a = Object("A", {0, 2});
        Body(a);
        Box(a, {1, 1});
        SceneObject* b = Object("B", {1, 2});
        Body(b, BodyType::Static);
        Box(b, {0.5f, 0.5f});
        auto* hinge = a->AddComponent<HingeJoint>();
        hinge->connectedBody = b->GetComponent<Body2D>();
        hinge->anchor = {0.5f, 0};
        Steps(5);
        ASSERT_TRUE(hinge->connected());
        // Here the anchor is relative to the connected body: the world point (0.5, 2) seen from B
        // at (1, 2) is (-0.5, 0).
        EXPECT_NEAR(hinge->connectedAnchor.x, -0.5f, 1e-5f);

        // Disabling and enabling act at once, with no step in between.
        hinge->setEnabled(false);
        EXPECT_FALSE(hinge->connected());
        hinge->setEnabled(true);
        EXPECT_TRUE(hinge->connected());

        scene.Destroy(destroyConnected ? b : a);
        scene.Frame(0.02);
        // The hinge lives on A and goes with it, so in this round it cannot be asked any more; B
        // is all that is left to clear.
        if (!destroyConnected) {
            scene.DestroyImmediate(b);
            continue;
        }
        EXPECT_FALSE(hinge->connected());
        float y = a->transform().position().y;
        float vy = a->GetComponent<Body2D>()->velocity().y;
        Steps(10);
        EXPECT_FALSE(hinge->connected());  // not made again to the world either
        // Free fall from where the swing left it (Box2D's step: velocity first, then position).
        float fall = 10 * 0.02f * vy - 9.81f * 0.02f * 0.02f * 55;
        EXPECT_NEAR(a->transform().position().y, y + fall, 0.005f);
        scene.DestroyImmediate(a);
    }
}

}  // namespace
}  // namespace physics_test
