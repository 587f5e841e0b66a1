/*
 * Gathers the registration of the component types that templates may name into one call, engine
 * groups first and then the game's own, with the flow's four types as one of those groups.
 */
#include "flow/FlowRegistration.h"

#include "actors/ActorRegistration.h"
#include "drawing/DrawingRegistration.h"
#include "engine/audio/AudioRegistration.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/render/RenderRegistration.h"
#include "engine/skeletal/SkeletalRegistration.h"
#include "engine/ui/UiRegistration.h"
#include "flow/CountDown.h"
#include "flow/GameController.h"
#include "flow/Level.h"
#include "flow/LevelManager.h"
#include "screens/ScreenRegistration.h"
#include "services/ServiceRegistration.h"

void RegisterFlowTypes() {
    auto& r = engine::TypeRegistry::Get();
    Level::BindFields(r);
    LevelManager::BindFields(r);
    CountDown::BindFields(r);
    GameController::BindFields(r);
}

void RegisterGameTypes() {
    static bool done = false;
    if (done) return;
    // Set before the first registration, so a call made from inside one of them returns at once,
    // just as later calls do.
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
