/*
 * Ties component classes and their enumerations to the string keys that level templates use. The
 * enumerations come first, then each component with the members a template may set, all filed in
 * the one shared TypeRegistry. A derived component names its base by key and lists only its own
 * fields, and here the base is always registered before it. Members left out, such as isDead or
 * isStop, are run-time state that the components set themselves.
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
#include "engine/physics/PhysicsRegistration.h"
#include "engine/render/RenderRegistration.h"

void RegisterActorTypes() {
    using engine::RegisterEnum;
    // The numbers repeat the values of Obstacles::Type by hand, so a new or renumbered enumerator
    // must be changed here as well: "Thorns" has to stay 4 as long as Type::Thorns is 4.
    RegisterEnum<Obstacles::Type>({{"AutoBullet", 0},
                                   {"AutoBomb", 1},
                                   {"Bomb", 2},
                                   {"ObjectNormal", 3},
                                   {"Thorns", 4},
                                   {"GroundedThorns", 5},
                                   {"SpawnObject", 6},
                                   {"FinishDestroy", 7}});
    // These must agree with MoveType in the same way; "WallMove" maps to 4, the value that
    // FixedUpdate tests for.
    RegisterEnum<MoveType>({{"None", 0},
                            {"MoveTransform", 1},
                            {"RotateConstant", 2},
                            {"AddForce", 3},
                            {"WallMove", 4}});

    auto& r = engine::TypeRegistry::Get();
    // posBegin, isMove, isFinish and isDead are not exposed, because Start and Reset give them
    // their values.
    r.Register<MainObjController>("MainObjController")
        .Field("rb", &MainObjController::rb)
        .Field("firstRbType", &MainObjController::firstRbType)
        .Field("isDestroyByLine", &MainObjController::isDestroyByLine)
        .Field("isStopByLine", &MainObjController::isStopByLine)
        .Field("effectOnDie", &MainObjController::effectOnDie);
    r.Register<SpecObjController>("SpecObjController").Base("MainObjController");

    // A component's "type" key names the component itself, so the obstacle's type has its own key.
    r.Register<Obstacles>("Obstacles")
        .Field("obstacleType", &Obstacles::type)
        .Field("isResetAtStart", &Obstacles::isResetAtStart)
        .Field("movingComponent", &Obstacles::movingComponent)
        .Field("FX", &Obstacles::FX)
        .Field("spriteThis", &Obstacles::spriteThis)
        .Field("explosionRange", &Obstacles::explosionRange, engine::kNonNegative);

    // rb may be left empty in a template, since Awake then takes the body on the same object.
    // isStop is not a key, as it only records a halted wheel.
    r.Register<MovingObject>("MovingObject")
        .Field("moveType", &MovingObject::moveType)
        .Field("rb", &MovingObject::rb)
        .Field("forcePower", &MovingObject::forcePower)
        .Field("gravityScl", &MovingObject::gravityScl)
        .Field("force", &MovingObject::force)
        .Field("moveDirec", &MovingObject::moveDirec)
        .Field("rotateSpeed", &MovingObject::rotateSpeed)
        .Field("isStopByLine", &MovingObject::isStopByLine)
        .Field("surfaceEffector", &MovingObject::surfaceEffector);
    // Has no keys of its own: the pad's throw uses the base's forcePower and, for its direction,
    // force.
    r.Register<Bungee>("Bungee").Base("MovingObject");
    // maxY and minY are unrelated limits despite their names: the first is a height, the second a
    // vertical velocity.
    r.Register<LimitVelocity>("LimitVelocity")
        .Base("MovingObject")
        .Field("spriteRenderer", &LimitVelocity::spriteRenderer)
        .Field("spriteUp", &LimitVelocity::spriteUp)
        .Field("spriteDown", &LimitVelocity::spriteDown)
        .Field("maxY", &LimitVelocity::maxY)
        .Field("minY", &LimitVelocity::minY);
    r.Register<RotatingObject>("RotatingObject");

    r.Register<MagicPortal>("MagicPortal")
        .Field("thisMan", &MagicPortal::thisMan)
        .Field("destinyPos", &MagicPortal::destinyPos)
        .Field("effectTele", &MagicPortal::effectTele);
    // speed has no counterpart in MagicPortal, whose throw force is a constant. It starts at 0, so
    // without a value the body is moved and stopped but not thrown.
    r.Register<MagicPortalMove>("MagicPortalMove")
        .Field("destinyPos", &MagicPortalMove::destinyPos)
        .Field("effectTele", &MagicPortalMove::effectTele)
        .Field("speed", &MagicPortalMove::speed);

    r.Register<Conveyor>("Conveyor")
        .Field("gear1", &Conveyor::gear1)
        .Field("conveyorEffect", &Conveyor::conveyorEffect);
    r.Register<HintAddMotor>("HintAddMotor").Field("hingeJoint2D", &HintAddMotor::hingeJoint2D);
    r.Register<IgnoreCollision>("IgnoreCollision")
        .Field("col1", &IgnoreCollision::col1)
        .Field("col2", &IgnoreCollision::col2);
    r.Register<AreaCar>("AreaCar");
    // Needs no key for its body, which Start looks up on the same object.
    r.Register<Bullets>("Bullets");
    r.Register<CheckExplosion>("CheckExplosion");

    r.Register<RandomExplosion>("RandomExplosion")
        .Field("clip", &RandomExplosion::clip)
        .Field("explosions", &RandomExplosion::explosions)
        .Field("fixedPos", &RandomExplosion::fixedPos);
    r.Register<RandomSpawn>("RandomSpawn")
        .Field("countSpawn", &RandomSpawn::countSpawn)
        .Field("explosions", &RandomSpawn::explosions);
    r.Register<SpawnObject>("SpawnObject");
}
