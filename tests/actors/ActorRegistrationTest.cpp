/*
 * Checks that actor components written in a JSON template arrive with the right values and
 * references, and that a wrong enum name is refused with a helpful message. The fixture registers
 * the types first, because the templates refer to components by registered name. One test parses
 * and instantiates a whole level and inspects each object; the other needs only the parse to fail.
 */
#include <gtest/gtest.h>

#include "actors/ActorRegistration.h"
#include "actors/MainObjController.h"
#include "actors/MovingObject.h"
#include "actors/Obstacles.h"
#include "engine/content/Template.h"
#include "engine/core/Scene.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsRegistration.h"

namespace {

using engine::BodyType;

// Registration runs once for the suite, while GoogleTest builds a new fixture, and so a new scene,
// for each test. The physics types are needed too, since the template uses Body2D and
// SurfaceEffector.
struct ActorTypes : ::testing::Test {
    static void SetUpTestSuite() {
        engine::RegisterPhysicsTypes();
        RegisterActorTypes();
    }
    engine::Scene scene;
};

// References are written as object names, and the field's type decides what they become: "force":
// "Dir" yields the object itself, while "surfaceEffector": "Wheel" yields the component on it.
const char* kActors = R"({
  "name": "Level",
  "children": [
    {"name": "Hero", "tag": "main", "components": [
      {"type": "Body2D"},
      {"type": "SpecObjController", "rb": "Hero", "firstRbType": "Kinematic",
       "isDestroyByLine": true, "isStopByLine": true}]},
    {"name": "Dir"},
    {"name": "Wheel", "components": [
      {"type": "Body2D", "bodyType": "Static"},
      {"type": "SurfaceEffector"},
      {"type": "MovingObject", "moveType": "RotateConstant", "rotateSpeed": 20, "isStopByLine": true,
       "surfaceEffector": "Wheel", "forcePower": 40, "gravityScl": 0.5, "force": "Dir", "moveDirec": [1, 0]},
      {"type": "Obstacles", "obstacleType": "GroundedThorns", "isResetAtStart": false,
       "movingComponent": "Wheel", "FX": "Dir", "explosionRange": 4}]},
    {"name": "Pad", "components": [{"type": "Bungee", "force": "Dir", "forcePower": 120}]},
    {"name": "Float", "components": [
      {"type": "LimitVelocity", "moveType": "None", "maxY": 7, "minY": -1}]},
    {"name": "Spinner", "components": [{"type": "RotatingObject"}]}
  ]
})";

TEST_F(ActorTypes, TemplateFieldsReachTheActors) {
    engine::SceneObject* root =
        engine::Templates::Instantiate(scene, engine::Templates::Parse("actors.json", kActors));
    // Fatal, because the lookups below go through root.
    ASSERT_NE(root, nullptr);
    auto find = [&](const char* path) { return root->transform().Find(path); };

    auto* hero = find("Hero")->GetComponent<MainObjController>();
    ASSERT_NE(hero, nullptr) << "a SpecObjController is found as a MainObjController";
    EXPECT_NE(dynamic_cast<SpecObjController*>(hero), nullptr);
    EXPECT_EQ(hero->rb.get(), find("Hero")->GetComponent<engine::Body2D>());
    EXPECT_EQ(hero->firstRbType, BodyType::Kinematic);
    EXPECT_TRUE(hero->isDestroyByLine);
    EXPECT_TRUE(hero->isStopByLine);

    auto* wheel = find("Wheel")->GetComponent<MovingObject>();
    EXPECT_EQ(wheel->moveType, MoveType::RotateConstant);
    EXPECT_EQ(wheel->rotateSpeed, 20);
    EXPECT_TRUE(wheel->isStopByLine);
    EXPECT_EQ(wheel->surfaceEffector.get(), find("Wheel")->GetComponent<engine::SurfaceEffector>());
    EXPECT_EQ(wheel->forcePower, 40);
    // Exact comparison works because 0.5, like the whole numbers used here, has an exact float
    // value.
    EXPECT_EQ(wheel->gravityScl, 0.5f);
    EXPECT_EQ(wheel->force.get(), find("Dir"));
    EXPECT_EQ(wheel->moveDirec, engine::Vec2(1, 0));
    // The template gives this MovingObject no "rb", unlike the hero, so the body must have been
    // filled in from the same object.
    EXPECT_EQ(wheel->rb.get(), find("Wheel")->GetComponent<engine::Body2D>())
        << "taken from its object";

    auto* obstacle = find("Wheel")->GetComponent<Obstacles>();
    EXPECT_EQ(obstacle->type, Obstacles::Type::GroundedThorns);
    EXPECT_FALSE(obstacle->isResetAtStart);
    // The obstacle names its own object, so the reference must lead to the MovingObject beside it.
    EXPECT_EQ(obstacle->movingComponent.get(), wheel);
    EXPECT_EQ(obstacle->FX.get(), find("Dir"));
    EXPECT_EQ(obstacle->explosionRange, 4);

    auto* pad = find("Pad")->GetComponent<Bungee>();
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->force.get(), find("Dir"));
    EXPECT_EQ(pad->forcePower, 120);
    auto* limit = find("Float")->GetComponent<LimitVelocity>();
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(limit->moveType, MoveType::None);
    EXPECT_EQ(limit->maxY, 7);
    EXPECT_EQ(limit->minY, -1);
    // No fields are set in the template, so this only proves that the type can be created by name.
    EXPECT_NE(find("Spinner")->GetComponent<RotatingObject>(), nullptr);
}

TEST_F(ActorTypes, UnknownObstacleTypeNamesTheValidOnes) {
    const char* bad = R"({"components": [{"type": "Obstacles", "obstacleType": "Spikes"}]})";
    try {
        // Nothing is instantiated: the error has to come from parsing alone.
        engine::Templates::Parse("bad.json", bad);
        FAIL() << "accepted an unknown obstacle type";
    } catch (const engine::ContentError& e) {
        std::string message = e.what();
        EXPECT_NE(message.find("bad.json"), std::string::npos) << message;
        EXPECT_NE(message.find("obstacleType"), std::string::npos) << message;
        // The list is matched as one string, so adding, renaming or reordering an obstacle type
        // can require a change here.
        EXPECT_NE(message.find("AutoBullet, AutoBomb, Bomb, ObjectNormal, Thorns, GroundedThorns, "
                               "SpawnObject, FinishDestroy"),
                  std::string::npos)
            << message;
    }
}

}  // namespace
