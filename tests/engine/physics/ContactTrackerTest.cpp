/*
 * Tests which contact events reach which objects, in what order and how often. Objects carry a log
 * component that turns each hook call into a line such as "enter:Ground"; a test steps the world
 * and compares the lines. The later tests attach a callback that destroys, deactivates or disables
 * a participant while events are still being delivered, and check who is told afterwards.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/EdgeCollider.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace physics_test {
namespace {

using PhysicsEventsTest = PhysicsScene;

TEST_F(PhysicsEventsTest, TriggerReportsEnterToBothSidesAndDoesNotPush) {
    Ground();
    SceneObject* zone = Object("Zone", {0, 2});
    Box(zone, {2, 1})->setIsTrigger(true);
    auto* zoneLog = zone->AddComponent<ContactLog>();
    SceneObject* ball = Object("Ball", {0, 4});
    Body(ball);
    Circle(ball, 0.25f);
    auto* ballLog = ball->AddComponent<ContactLog>();

    // The ball needs under a second to fall from 4 to the ground and 100 steps are two, so it
    // passes the zone and comes to rest.
    Steps(100);
    // One line, although the ball overlaps the zone during many steps: entering is reported once
    // per pair.
    EXPECT_EQ(zoneLog->lines, (std::vector<std::string>{"trigger:Ball"}));
    EXPECT_EQ(ballLog->lines, (std::vector<std::string>{"trigger:Zone", "enter:Ground"}));
    EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.02f);
}

TEST_F(PhysicsEventsTest, SolidContactReportsToColliderObjectAndBodyObject) {
    Ground();
    auto* groundLog = scene.FindByName("Ground")->AddComponent<ContactLog>();
    SceneObject* crate = Object("Crate", {0, 2});
    Body2D* body = Body(crate);
    auto* crateLog = crate->AddComponent<ContactLog>();
    // The shape sits on a child while the body sits on the parent, so the object that owns the
    // collider and the one that owns the body differ. Both must hear the contact.
    SceneObject* shell = Object("Shell", {0, 0}, crate);
    BoxCollider* shellBox = Box(shell, {1, 1});
    auto* shellLog = shell->AddComponent<ContactLog>();

    Steps(80);
    EXPECT_EQ(crateLog->lines, (std::vector<std::string>{"enter:Ground"}));
    EXPECT_EQ(shellLog->lines, (std::vector<std::string>{"enter:Ground"}));
    ASSERT_EQ(groundLog->enters.size(), 1u);
    const Collision2D& seen = groundLog->enters[0];
    EXPECT_EQ(seen.collider, shellBox);
    EXPECT_EQ(seen.rigidbody, body);
    EXPECT_EQ(seen.gameObject, crate);       // the body's object, not the collider's
    EXPECT_NEAR(seen.normal.y, 1, 1e-3f);    // from the ground towards the crate
    EXPECT_LT(seen.relativeVelocity.y, -1);  // the crate (other) came down on the ground
    ASSERT_EQ(crateLog->enters.size(), 1u);
    // The same contact seen from the crate: the other side is now the ground, the normal is
    // reversed, and otherCollider is the crate's own shape.
    const Collision2D& felt = crateLog->enters[0];
    EXPECT_EQ(felt.rigidbody, nullptr);  // the ground has no body of its own
    EXPECT_EQ(felt.otherCollider, shellBox);
    EXPECT_NEAR(felt.normal.y, -1, 1e-3f);

    // Ten steps at this speed lift the crate by about 1.4 units, enough to end the contact.
    body->setVelocity({0, 8});
    Steps(10);
    EXPECT_EQ(crateLog->lines, (std::vector<std::string>{"enter:Ground", "exit:Ground"}));
    EXPECT_EQ(shellLog->lines, (std::vector<std::string>{"enter:Ground", "exit:Ground"}));
    EXPECT_EQ(groundLog->lines, (std::vector<std::string>{"enter:Crate", "exit:Crate"}));
}

TEST_F(PhysicsEventsTest, LineTouchingWithManySegmentsIsOneContact) {
    Ground();
    auto* groundLog = scene.FindByName("Ground")->AddComponent<ContactLog>();
    SceneObject* line = Object("Line", {0, 0.5f});
    Body(line);
    auto* edge = line->AddComponent<EdgeCollider>();
    edge->setEdgeRadius(0.05f);
    std::vector<Vec2> flat;
    // Gives 21 points from -1 to 1 and so 20 segments. Box2D makes a separate contact for each
    // fixture pair, and these have to be reported as a single one.
    for (int i = 0; i <= 20; ++i) flat.push_back({-1 + 0.1f * static_cast<float>(i), 0});
    edge->setPoints(flat);
    Steps(60);
    EXPECT_EQ(groundLog->lines, (std::vector<std::string>{"enter:Line"}));
    // Rebuilding the shape while it touches sends nothing.
    edge->setEdgeRadius(0.06f);
    // Leaves time for a stray exit and enter from the replaced fixtures to be logged, if there
    // were any.
    Steps(5);
    EXPECT_EQ(groundLog->lines, (std::vector<std::string>{"enter:Line"}));
}

TEST_F(PhysicsEventsTest, HandlersMayDestroyOrDeactivateEitherSide) {
    enum What { DestroyOtherNow, DestroySelfNow, DestroyOtherLater, DeactivateOther };
    for (What what : {DestroyOtherNow, DestroySelfNow, DestroyOtherLater, DeactivateOther}) {
        SCOPED_TRACE(what);
        SceneObject* ground = &Ground()->gameObject();
        SceneObject* ball = Object("Ball", {0, 1});
        Body(ball);
        Circle(ball, 0.25f);
        std::vector<std::string> heard;
        // Shared by both hooks, so the action happens once per round even when both sides hear the
        // contact.
        bool acted = false;
        // Whichever side Box2D names first acts; the other side is then due.
        auto hook = [&, what](SceneObject* self) {
            // The parameter self is copied because it ends when the outer lambda returns. The
            // variables taken by reference belong to the loop round and outlive its frames.
            return [&, what, self](const Collision2D& c) {
                heard.push_back(self->name());
                if (acted) return;
                acted = true;
                // This closure lives in a behaviour that may be destroyed next: use locals.
                Scene& sc = scene;
                SceneObject* me = self;
                SceneObject* other = c.gameObject.get();
                switch (what) {
                    case DestroyOtherNow:
                        sc.DestroyImmediate(other);
                        break;
                    case DestroySelfNow:
                        sc.DestroyImmediate(me);
                        break;
                    case DestroyOtherLater:
                        sc.Destroy(other);
                        break;
                    case DeactivateOther:
                        other->SetActive(false);
                        break;
                }
            };
        };
        ground->AddComponent<ContactLog>()->onEnter = hook(ground);
        ball->AddComponent<ContactLog>()->onEnter = hook(ball);
        // These references turn null when their object is destroyed, which lets the checks and the
        // cleanup ask who survived; the raw pointers could not tell.
        Ref<SceneObject> ballRef(ball), groundRef(ground);
        // Runs whole frames instead of bare physics steps, because the deferred Destroy is carried
        // out at the end of a frame.
        for (int i = 0; i < 60; ++i) scene.Frame(0.02);
        // Destroyed at the end of the frame or only switched off, the other side still hears the
        // contact it was part of; destroyed at once, it hears nothing.
        EXPECT_EQ(heard.size(), what == DestroyOtherLater || what == DeactivateOther ? 2u : 1u);
        // In the other three cases one of the two objects is gone, whichever side acted.
        EXPECT_EQ(static_cast<bool>(ballRef) && static_cast<bool>(groundRef),
                  what == DeactivateOther);
        // The next round creates its own Ground and Ball, so survivors are removed first.
        if (ballRef) scene.DestroyImmediate(ballRef.get());
        if (groundRef) scene.DestroyImmediate(groundRef.get());
    }
}

TEST_F(PhysicsEventsTest, ColliderDisabledBeforeItsTurnIsSkipped) {
    Ground();
    // Two balls land in the same step; whichever hears first takes the other out of the world.
    std::vector<ContactLog*> logs;
    std::vector<CircleCollider*> shapes;
    // Both balls start at the same height and with the same radius, which is what makes them land
    // in the same step.
    for (float x : {-1.0f, 1.0f}) {
        SceneObject* b = Object("Ball", {x, 1});
        Body(b);
        shapes.push_back(Circle(b, 0.25f));
        logs.push_back(b->AddComponent<ContactLog>());
    }
    logs[0]->onEnter = [&](const Collision2D&) { shapes[1]->setEnabled(false); };
    logs[1]->onEnter = [&](const Collision2D&) { shapes[0]->setEnabled(false); };
    Steps(60);
    // The order of the two is left open, so the sum is checked: one ball heard its landing and the
    // other, disabled by then, heard nothing.
    EXPECT_EQ(logs[0]->lines.size() + logs[1]->lines.size(), 1u);
}

}  // namespace
}  // namespace physics_test
