#include "actors/ActorRegistration.h"

#include "actors/MainObjController.h"
#include "actors/MovingObject.h"
#include "actors/Obstacles.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/render/RenderRegistration.h"

void RegisterActorTypes() {
    using engine::RegisterEnum;
    RegisterEnum<Obstacles::Type>({{"AutoBullet", 0},
                                   {"AutoBomb", 1},
                                   {"Bomb", 2},
                                   {"ObjectNormal", 3},
                                   {"Thorns", 4},
                                   {"GroundedThorns", 5},
                                   {"SpawnObject", 6},
                                   {"FinishDestroy", 7}});
    RegisterEnum<MoveType>({{"None", 0},
                            {"MoveTransform", 1},
                            {"RotateConstant", 2},
                            {"AddForce", 3},
                            {"WallMove", 4}});

    auto& r = engine::TypeRegistry::Get();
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
    r.Register<Bungee>("Bungee").Base("MovingObject");
    r.Register<LimitVelocity>("LimitVelocity")
        .Base("MovingObject")
        .Field("spriteRenderer", &LimitVelocity::spriteRenderer)
        .Field("spriteUp", &LimitVelocity::spriteUp)
        .Field("spriteDown", &LimitVelocity::spriteDown)
        .Field("maxY", &LimitVelocity::maxY)
        .Field("minY", &LimitVelocity::minY);
    r.Register<RotatingObject>("RotatingObject");
}
