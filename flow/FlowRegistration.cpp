#include "flow/FlowRegistration.h"

#include "actors/ActorRegistration.h"
#include "drawing/DrawingRegistration.h"
#include "engine/audio/AudioRegistration.h"
#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/render/RenderRegistration.h"
#include "engine/skeletal/SkeletalRegistration.h"
#include "engine/ui/UiRegistration.h"
#include "flow/CountDown.h"
#include "flow/GameController.h"
#include "flow/Level.h"
#include "flow/LevelManager.h"
#include "screens/Popups.h"
#include "screens/ScreenRegistration.h"
#include "services/ServiceRegistration.h"

void RegisterFlowTypes() {
    using engine::RegisterEnum;
    auto& r = engine::TypeRegistry::Get();
    RegisterEnum<LevelType>(
        {{"Normal", 0}, {"Teleport", 1}, {"SeesawBalance", 2}, {"Touching", 3}});
    r.Register<Level>("Level")
        .Field("hasTutorial", &Level::hasTutorial)
        .Field("tutorial", &Level::tutorial)
        .Field("lineTuto", &Level::lineTuto)
        .Field("thisLevelType", &Level::thisLevelType)
        .Field("objectForType", &Level::objectForType)
        .Field("maxTimeCount", &Level::maxTimeCount, engine::Range{0, 3600})
        .Field("questionStr", &Level::questionStr)
        .Field("winStr", &Level::winStr)
        .Field("thisHintSpr", &Level::thisHintSpr)
        .Field("effectObj", &Level::effectObj)
        .Field("onPlay", &Level::onPlay)
        .Field("offPlay", &Level::offPlay)
        .Field("mainCount", &Level::mainCount, engine::kNonNegative)
        .Field("enemyCount", &Level::enemyCount, engine::kNonNegative)
        .Field("finishCount", &Level::finishCount, engine::kNonNegative)
        .Field("material2D", &Level::material2D);
    engine::TemplateCaps caps;
    caps.objects = kMaxLevelObjects;
    caps.joints = kMaxLevelJoints;
    caps.points = kMaxLevelPoints;
    caps.jointTypes = {"HingeJoint"};
    caps.holder = "a level";
    engine::Templates::SetCaps("Level", caps);
    r.Register<LevelManager>("LevelManager")
        .Field("lstLevel", &LevelManager::lstLevel)
        .Method("SpawnLevel", &LevelManager::SpawnLevel)
        .Method("ResetCurLevel", &LevelManager::ResetCurLevel);
    r.Register<CountDown>("CountDown")
        .Field("timer", &CountDown::timer, engine::kNonNegative)
        .Field("endGame", &CountDown::endGame);
    r.Register<GameController>("GameController")
        .Field("shopUI", &GameController::shopUI)
        .Field("timeResetCountDownAds", &GameController::timeResetCountDownAds,
               engine::kNonNegative)
        .Method("OpenTipByKey", &GameController::OpenTipByKey)
        .Method("OnOpenHintAds", &GameController::OnOpenHintAds)
        .Method("OnClickSkipLevel", &GameController::OnClickSkipLevel)
        .Method("OnWatchAdsGetKey", &GameController::OnWatchAdsGetKey)
        .Method("Unpause", &GameController::Unpause);
}

void RegisterGameTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::RegisterPhysicsTypes();
    engine::RegisterRenderTypes();
    engine::RegisterUiTypes();
    engine::RegisterAudioTypes();
    engine::RegisterSkeletalTypes();
    RegisterDrawingTypes();
    RegisterActorTypes();
    RegisterFlowTypes();
    RegisterScreenTypes();
    RegisterServiceTypes();
}
