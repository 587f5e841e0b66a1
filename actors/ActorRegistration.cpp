/*
 * Makes the level actors' component classes known to the engine under the names that templates
 * use, by passing one shared registry through them in turn.
 */
#include "actors/ActorRegistration.h"

#include "actors/AreaCar.h"
#include "actors/Bullets.h"
#include "actors/CheckExplosion.h"
#include "actors/Conveyor.h"
#include "actors/HintAddMotor.h"
#include "actors/IgnoreCollision.h"
#include "actors/MagicPortal.h"
#include "actors/MainObjController.h"
#include "actors/MovingObject.h"
#include "actors/Obstacles.h"
#include "actors/RandomExplosion.h"
#include "actors/RandomSpawn.h"
#include "actors/SpawnObject.h"
#include "engine/content/TypeRegistry.h"

void RegisterActorTypes() {
    auto& r = engine::TypeRegistry::Get();
    // Each type binds its own fields in its own file; AreaCar, Bullets, CheckExplosion and
    // SpawnObject have none.
    MainObjController::BindFields(r);
    Obstacles::BindFields(r);
    // Some calls cover more than one type: this one also registers Bungee, LimitVelocity and
    // RotatingObject, MagicPortal's adds MagicPortalMove, and MainObjController's adds
    // SpecObjController.
    MovingObject::BindFields(r);
    MagicPortal::BindFields(r);
    Conveyor::BindFields(r);
    HintAddMotor::BindFields(r);
    IgnoreCollision::BindFields(r);
    r.Register<AreaCar>("AreaCar");
    r.Register<Bullets>("Bullets");
    r.Register<CheckExplosion>("CheckExplosion");
    RandomExplosion::BindFields(r);
    RandomSpawn::BindFields(r);
    r.Register<SpawnObject>("SpawnObject");
}
