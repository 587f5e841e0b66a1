/*
 * Checks that a line's points pass through the object's transform only when useWorldSpace is off.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/LineRenderer.h"

using namespace engine;

namespace {

TEST(LineRendererTest, LocalPointsFollowTheObjectWorldPointsDoNot) {
    Scene scene;
    SceneObject* parent = scene.CreateObject("parent");
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setLocalRotationDegrees(90);
    parent->transform().setLocalScale({2, 2});
    auto* line = scene.CreateObject("line", parent)->AddComponent<LineRenderer>();
    line->setPositionCount(2);
    line->SetPosition(1, {1, 0, 0});

    line->useWorldSpace = true;
    EXPECT_EQ(line->WorldPosition(1), (Vec3{1, 0, 0}));
    line->useWorldSpace = false;
    // The parent's scale takes (1, 0) to (2, 0), its 90 degree turn takes that to (0, 2), and its
    // position moves it to (10, 2).
    Vec3 p = line->WorldPosition(1);
    EXPECT_NEAR(p.x, 10, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);
    EXPECT_EQ(line->WorldPosition(5), (Vec3{10, 0, 0}));  // out of range: the origin point
}

}  // namespace
