#pragma once
// The behaviour on the root of every level template: its characters and hazards, the numbers
// the win rule compares against, and the optional objects shown as the attempt goes on.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Sprite.h"
#include "flow/LevelType.h"

namespace engine {
class TypeRegistry;
}  // namespace engine

class MainObjController;
class Obstacles;

/// What one level template may hold at most (nested templates included), checked when it is
/// loaded: well above every shipped level (at most 28 objects, 2 joints and 6 points), and low
/// enough that proving a level at the caps stays a matter of seconds.
constexpr size_t kMaxLevelObjects = 200;
constexpr size_t kMaxLevelJoints = 32;
constexpr size_t kMaxLevelPoints = 200;

class Level : public engine::Behaviour {
public:
    /// Registers the fields (with their ranges and enumeration names) and the methods that
    /// templates may name on this type.
    static void BindFields(engine::TypeRegistry& r);

    const std::vector<engine::Ref<MainObjController>>& lstMainObj() const { return _lstMainObj; }
    const std::vector<engine::Ref<Obstacles>>& lstObstacle() const { return _lstObstacle; }

    bool hasTutorial = false;
    engine::Ref<engine::SceneObject> tutorial;
    engine::Ref<engine::SceneObject> lineTuto;
    LevelType thisLevelType = LevelType::Normal;
    engine::Ref<engine::SceneObject> objectForType;
    int maxTimeCount = 3;  // seconds
    std::string questionStr;
    std::string winStr;
    engine::Sprite thisHintSpr;
    engine::Ref<engine::SceneObject> effectObj;
    engine::Ref<engine::SceneObject> onPlay;
    engine::Ref<engine::SceneObject> offPlay;
    int mainCount = 1;
    int enemyCount = 0;
    int finishCount = 0;
    engine::PhysicsMaterialRef material2D;

    void Init();
    void SetOnPlay(bool isPlay);
    void SetActiveEffect(bool isActi);
    void ActiveTutorial(bool value);
    /// No character moves vertically faster than 1 unit per second.
    bool allPortalStop() const;
    bool SeesawIsGood();
    void SetStaticAll();
    void OnResetLevel(bool hasAds);
    /// Holds every other moving body of the level (a hinged plank, a loose box) still until the
    /// line is lifted, as the characters and hazards are; `false` lets them go.
    void HoldDesignedBodies(bool hold);

private:
    // A body that no character or obstacle puts back (a hinged plank, a loose box): as the
    // template made it, to be put back so on every reset.
    struct DesignedBody {
        engine::Ref<engine::Body2D> body;
        engine::Vec3 localPosition;
        float localRotation = 0;  // degrees
        engine::Vec2 velocity;
        float angularVelocity = 0;  // degrees per second
        engine::BodyType type = engine::BodyType::Dynamic;
        int constraints = engine::kFreezeNone;
    };

    void GetAllMain();
    void GetAllObstacle();
    void GetDesignedBodies();
    void ResetLevel();

    std::vector<engine::Ref<MainObjController>> _lstMainObj;
    std::vector<engine::Ref<Obstacles>> _lstObstacle;
    std::vector<DesignedBody> _designedBodies;
};
