#include <cmath>
#include <ostream>

#include <box2d/b2_body.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/EdgeCollider.h"
#include "engine/physics/PolygonCollider.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace physics_test {
namespace {

using ColliderTest = PhysicsScene;
using EdgeColliderTest = PhysicsScene;

/// A stroke as a pointer draws it: dense, slightly wavy, a little uneven in spacing.
std::vector<Vec2> DrawnStroke(float from, float to, int points) {
    // Needs at least two points, since the division below is by points - 1. The x values keep
    // increasing despite the unevenness: the slope of the added sine is at most 0.01 * 37 = 0.37,
    // less than the 1 that t contributes, so the stroke never doubles back.
    std::vector<Vec2> out;
    for (int i = 0; i < points; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(points - 1);
        float x = from + (to - from) * (t + 0.01f * std::sin(t * 37.0f));
        out.push_back({x, 0.08f * std::sin(x * 3.0f)});
    }
    return out;
}

enum class Floor { StaticBox, StaticEdge };

// GoogleTest finds this by argument-dependent lookup, and the suite below also builds its test
// names from it, so the text must stay a valid identifier and differ for each value.
void PrintTo(Floor f, std::ostream* os) {
    *os << (f == Floor::StaticBox ? "StaticBox" : "StaticEdge");
}

class EdgeColliderRestTest : public PhysicsScene, public ::testing::WithParamInterface<Floor> {};

TEST_P(EdgeColliderRestTest, DrawnLineOnDynamicBodyRestsOnFloorAndStopsFallingBall) {
    Collider* floor = nullptr;
    if (GetParam() == Floor::StaticBox) {
        floor = Ground();
    } else {
        // The points lie at y = 0, level with the top of the box floor, so the same height limits
        // hold for both parameters. The inner points put joints between segments underneath the
        // stroke.
        auto* edge = Object("Ground", {0, 0})->AddComponent<EdgeCollider>();
        edge->setPoints({{-10, 0}, {-3, 0}, {0, 0}, {4, 0}, {10, 0}});
        floor = edge;
    }
    SceneObject* line = Object("Line", {0, 1.5f});
    Body2D* lineBody = Body(line);
    auto* stroke = line->AddComponent<EdgeCollider>();
    stroke->setEdgeRadius(0.05f);
    stroke->setPoints(DrawnStroke(-2, 2, 60));
    SceneObject* ball = Object("Ball", {0.3f, 4});
    Body2D* ballBody = Body(ball);
    CircleCollider* ballShape = Circle(ball, 0.3f);

    // At 0.02 s a step this is 1.2 s. The ball falls about 3.6 units to the stroke, which takes
    // some 43 steps, so it has landed before the measuring loop starts.
    Steps(60);
    // From then on the ball rolls to and fro in a dip of the stroke, held above it: resting on
    // the floor instead its centre would be at 0.3.
    float lowest = 10;
    for (int i = 0; i < 200; ++i) {
        Steps(1);
        lowest = std::min(lowest, ball->transform().position().y);
        EXPECT_FALSE(ballBody->IsTouching(*floor));
    }
    EXPECT_GT(lowest, 0.38f);
    EXPECT_TRUE(lineBody->IsTouching(*floor));
    EXPECT_TRUE(lineBody->IsTouching(*ballShape));
    // Looks at each segment by itself: an average or the body's position could hide one segment
    // that had sunk into the floor.
    for (b2Fixture* f : stroke->fixtures()) EXPECT_GT(f->GetAABB(0).lowerBound.y, -0.01f);
    EXPECT_LT(lineBody->velocity().Length(), 0.05f);
    EXPECT_LT(std::abs(lineBody->angularVelocity()), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Floors, EdgeColliderRestTest,
                         ::testing::Values(Floor::StaticBox, Floor::StaticEdge),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

// Works through three edits of a point list: appending, moving the last point, and inserting in
// the middle. After each one, fixtures of segments whose two end points stayed the same must be
// the same Box2D objects as before.
TEST_F(EdgeColliderTest, SetPointsKeepsTheFixturesOfUnchangedSegments) {
    SceneObject* line = Object("Line", {0, 0});
    Body(line, BodyType::Kinematic);
    auto* edge = line->AddComponent<EdgeCollider>();
    edge->setEdgeRadius(0.1f);
    edge->setPoints({{0, 0}, {1, 0}, {2, 0}});
    // Copies the pointers, so they can still be compared after the collider has changed its own
    // list.
    std::vector<b2Fixture*> before = edge->fixtures();
    ASSERT_EQ(before.size(), 2u);
    // Box2D recycles fixture memory, so a rebuilt fixture may sit at an old address: mark the
    // originals with a setting the collider never writes.
    for (b2Fixture* f : before) f->SetRestitutionThreshold(123);
    auto kept = [](b2Fixture* f) { return f->GetRestitutionThreshold() == 123; };

    edge->setPoints({{0, 0}, {1, 0}, {2, 0}, {3, 1}});  // a point drawn on
    std::vector<b2Fixture*> appended = edge->fixtures();
    ASSERT_EQ(appended.size(), 3u);
    EXPECT_EQ(appended[0], before[0]);
    EXPECT_EQ(appended[1], before[1]);
    EXPECT_TRUE(kept(appended[0]) && kept(appended[1]));
    EXPECT_FALSE(kept(appended[2]));

    edge->setPoints({{0, 0}, {1, 0}, {2, 0}, {3, 2}});  // the last point moved
    ASSERT_EQ(edge->fixtures().size(), 3u);
    EXPECT_EQ(edge->fixtures()[0], before[0]);
    EXPECT_EQ(edge->fixtures()[1], before[1]);
    EXPECT_TRUE(kept(edge->fixtures()[1]));

    // This fixture was built by the edit just above and so lacks the mark. It is marked now to be
    // recognised after the insertion.
    b2Fixture* last = edge->fixtures()[2];
    last->SetRestitutionThreshold(123);
    // The insertion replaces the segment (1, 0)-(2, 0) by two and moves (2, 0)-(3, 2) from index 2
    // to index 3. Matching old and new segments by index alone would lose that last one.
    edge->setPoints({{0, 0}, {1, 0}, {1.5f, -1}, {2, 0}, {3, 2}});  // one inserted in between
    ASSERT_EQ(edge->fixtures().size(), 4u);
    EXPECT_EQ(edge->fixtures()[0], before[0]);
    EXPECT_EQ(edge->fixtures()[3], last);
    EXPECT_TRUE(kept(edge->fixtures()[0]) && kept(edge->fixtures()[3]));
    EXPECT_FALSE(kept(edge->fixtures()[1]) || kept(edge->fixtures()[2]));

    // Nothing left over on the body, and every segment where its points say.
    int onBody = 0;
    // Walks the body's own list rather than the collider's, because a replaced fixture that was
    // dropped from the collider but not destroyed would show up here as a fifth.
    for (b2Fixture* f = edge->attachedBody()->b2body()->GetFixtureList(); f; f = f->GetNext())
        ++onBody;
    EXPECT_EQ(onBody, 4);
    // (1.25, -0.5) is the middle of the new segment from (1, 0) to (1.5, -1). (1.5, 0) is the
    // middle of the replaced segment and lies about 0.45 from the new ones, beyond the edge radius
    // of 0.1.
    EXPECT_TRUE(edge->OverlapPoint({1.25f, -0.5f}));
    EXPECT_FALSE(edge->OverlapPoint({1.5f, 0}));
}

struct OutlineCase {
    const char* name;
    std::vector<Vec2> points;
    Vec2 inside, outside;
};

// Gives GoogleTest readable text for a failing case; without it the struct would be printed as raw
// bytes.
void PrintTo(const OutlineCase& c, std::ostream* os) {
    *os << "{" << c.points.size() << " points, inside: (" << c.inside.x << ", " << c.inside.y
        << "), outside: (" << c.outside.x << ", " << c.outside.y << ")}";
}

class PolygonColliderTest : public PhysicsScene,
                            public ::testing::WithParamInterface<OutlineCase> {};

TEST_P(PolygonColliderTest, OutlineIsCoveredExactlyByConvexPieces) {
    const OutlineCase& c = GetParam();
    auto* poly = Object("Shape", {0, 0})->AddComponent<PolygonCollider>();
    poly->setPoints(c.points);
    // Shoelace formula, with the modulo closing the outline from the last point to the first. The
    // sign depends on the winding: the clockwise L sums to -3, which is why the comparison takes
    // the absolute value. A repeated point adds zero.
    double outlineArea = 0;
    for (size_t i = 0; i < c.points.size(); ++i) {
        Vec2 a = c.points[i], b = c.points[(i + 1) % c.points.size()];
        outlineArea += 0.5 * (a.x * b.y - b.x * a.y);
    }
    double pieces = 0;
    for (b2Fixture* f : poly->fixtures()) {
        ASSERT_EQ(f->GetShape()->GetType(), b2Shape::e_polygon);
        b2MassData md;
        // With a density of 1 the mass equals the area. Gaps between pieces would make the sum too
        // small and overlaps would make it too large.
        f->GetShape()->ComputeMass(&md, 1);
        pieces += md.mass;
    }
    EXPECT_NEAR(pieces, std::abs(outlineArea), 1e-4);
    EXPECT_TRUE(poly->OverlapPoint(c.inside));
    EXPECT_FALSE(poly->OverlapPoint(c.outside));
}

// Corners run counterclockwise from (r, 0).
std::vector<Vec2> RegularPolygon(int n, float r) {
    std::vector<Vec2> out;
    for (int i = 0; i < n; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
        out.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return out;
}

// Even indices are tips at radius 1 and odd ones notches at radius 0.4, so Star(5) has ten corners
// 36 degrees apart and is concave at every second one.
std::vector<Vec2> Star(int tips) {
    std::vector<Vec2> out;
    for (int i = 0; i < 2 * tips; ++i) {
        float a = kPi * static_cast<float>(i) / static_cast<float>(tips);
        float r = i % 2 ? 0.4f : 1.0f;
        out.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return out;
}

// The star's outside point sits above its first notch: the ray at 36 degrees reaches y = 0.36 at x
// = 0.5, and 0.2 more gives 0.56, between two tips but clear of both. Twelve corners exceed the
// eight a Box2D polygon holds by default, so that convex outline needs several pieces too. The
// last case repeats a point, has one in the middle of a straight side, and ends on its first
// point.
INSTANTIATE_TEST_SUITE_P(
    Outlines, PolygonColliderTest,
    ::testing::Values(
        // Clockwise L: the notch at the top right is not part of it.
        OutlineCase{"ClockwiseL",
                    {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}},
                    {0.5f, 1.5f},
                    {1.5f, 1.5f}},
        OutlineCase{"Star", Star(5), {0, 0}, {0.5f, 0.5f * std::tan(kPi / 5) + 0.2f}},
        OutlineCase{"TwelveCorners", RegularPolygon(12, 1), {0.9f, 0}, {0.99f, 0.2f}},
        OutlineCase{"RepeatedAndCollinearPoints",
                    {{0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}, {0, 0}},
                    {1.5f, 0.5f},
                    {2.5f, 0.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColliderTest, BodylessColliderFollowsItsObjectAndScales) {
    SceneObject* o = Object("Wall", {0, 0});
    Box(o, {1, 1});
    o->transform().setLocalPosition({3, 1, 0});
    o->transform().setLocalScale({4, 1});
    Steps(1);
    // The unit box scaled by (4, 1) around (3, 1) covers x from 1 to 5 and y from 0.5 to 1.5. The
    // three queries check that the old place is empty, that the far end is reached, and that the
    // height did not grow.
    EXPECT_TRUE(world.OverlapCircleAll({0, 0}, 0.1f).empty());
    EXPECT_EQ(world.OverlapCircleAll({4.9f, 1}, 0.05f).size(), 1u);
    EXPECT_TRUE(world.OverlapCircleAll({3, 1.7f}, 0.05f).empty());
    // Some steps later a parent it was put under moves, turns and scales: the wall goes along.
    SceneObject* holder = Object("Holder", {0, 0});
    o->transform().SetParent(holder, false);
    Steps(5);
    holder->transform().setLocalPosition({0, 10, 0});
    holder->transform().setLocalRotationDegrees(90);
    holder->transform().setLocalScale({1, 0.5f});
    Steps(1);
    Vec3 at = o->transform().position();
    // The local position (3, 1) is scaled to (3, 0.5), turned by 90 degrees to (-0.5, 3) and moved
    // up by 10, giving (-0.5, 13).
    EXPECT_NEAR(at.y, 13, 1e-4);
    EXPECT_TRUE(world.OverlapCircleAll({4.9f, 1}, 0.05f).empty());
    EXPECT_EQ(world.OverlapCircleAll({at.x, at.y}, 0.05f).size(), 1u);
}

// The bounds are the shapes' where they stand: a box offset and turned with its body, a circle
// on a scaled object, and nothing for a collider out of the world.
TEST_F(ColliderTest, WorldBoundsHoldTheShapesWhereTheyStand) {
    SceneObject* crate = Object("Crate", {10, 5});
    Body(crate, BodyType::Static);
    BoxCollider* box = Box(crate, {4, 2});
    box->setOffset({1, 0});
    crate->transform().setLocalRotationDegrees(90);
    SceneObject* ball = Object("Ball", {-3, 0});
    ball->transform().setLocalScale({2, 2});
    CircleCollider* circle = Circle(ball, 0.5f);
    Steps(1);
    Vec2 lower, upper;
    ASSERT_TRUE(box->WorldBounds(lower, upper));
    // Turned a quarter: 2 wide, 4 tall, its centre 1 above the body's origin.
    EXPECT_NEAR(lower.x, 9, 0.02f);
    EXPECT_NEAR(upper.x, 11, 0.02f);
    EXPECT_NEAR(lower.y, 4, 0.02f);
    EXPECT_NEAR(upper.y, 8, 0.02f);
    ASSERT_TRUE(circle->WorldBounds(lower, upper));
    EXPECT_NEAR(lower.x, -4, 1e-4);
    EXPECT_NEAR(upper.y, 1, 1e-4);

    circle->setEnabled(false);
    lower = upper = {7, 7};
    EXPECT_FALSE(circle->WorldBounds(lower, upper));
    EXPECT_EQ(lower, (Vec2{7, 7}));
}

TEST_F(ColliderTest, TakingThePlatformOutOfTheWorldLetsTheCrateFall) {
    const std::vector<std::function<void(BoxCollider&)>> ways = {
        [](BoxCollider& c) { c.setEnabled(false); },
        [](BoxCollider& c) { c.gameObject().SetActive(false); },
        [this](BoxCollider& c) { scene.DestroyImmediate(&c.gameObject()); },
    };
    for (size_t i = 0; i < ways.size(); ++i) {
        SCOPED_TRACE(i);
        // The platform's top is at 0.1 and the crate's half height is 0.5, so the crate starts at
        // its resting height of 0.6.
        BoxCollider* platform = Box(Object("Platform", {0, 0}), {4, 0.2f});
        SceneObject* crate = Object("Crate", {0, 0.6f});
        Body(crate);
        Box(crate, {1, 1});
        Steps(30);
        EXPECT_NEAR(crate->transform().position().y, 0.6f, 0.05f);
        ways[i](*platform);
        // Thirty steps of free fall cover about 1.8 units, which takes the crate well below -0.5.
        Steps(30);
        EXPECT_LT(crate->transform().position().y, -0.5f);
        scene.DestroyImmediate(crate);
        // One of the ways has already destroyed the platform, so it is looked up by name instead
        // of through the old pointer. Clearing both objects lets the next round start from an
        // empty scene.
        if (SceneObject* p = scene.FindByName("Platform")) scene.DestroyImmediate(p);
    }
}

// A collider that did not move is not looked at every step; what reaches it other than through
// its pose must still be taken up at the next step.
TEST_F(ColliderTest, AStillColliderTakesUpItsMaterialAndLayerAtTheNextStep) {
    BoxCollider* floor = Ground();
    auto ice = std::make_shared<PhysicsMaterial2D>();
    floor->setSharedMaterial(ice);
    SceneObject* crate = Object("Crate", {0, 0.5f});
    Body(crate);
    Box(crate, {1, 1});
    Steps(20);
    ASSERT_NEAR(crate->transform().position().y, 0.5f, 0.05f);

    // The numbers of a material in use, changed in place (as reloading a level does).
    ice->friction = 0.05f;
    ice->bounciness = 0.25f;
    // The numbers are written straight into the shared material, so this static call announces the
    // change; it names no material.
    PhysicsMaterial2D::MarkChanged();
    Steps(1);
    EXPECT_FLOAT_EQ(floor->fixtures()[0]->GetFriction(), 0.05f);
    EXPECT_FLOAT_EQ(floor->fixtures()[0]->GetRestitution(), 0.25f);

    // A layer the crate's layer does not collide with: it falls through.
    world.SetLayerCollision(0, 5, false);
    floor->gameObject().setLayer(5);
    Steps(30);
    EXPECT_LT(crate->transform().position().y, -0.5f);
}

}  // namespace
}  // namespace physics_test
