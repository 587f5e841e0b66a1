/*
 * Gives level objects their motion, either as a single launch or as a steady turn. AddForce starts
 * the kind that moveType selects, and FixedUpdate then turns wheels and holds back wall-runners
 * until the win. A contact with the line can set isStop, which pauses the turning. Bungee and
 * LimitVelocity reuse the base's fields for behaviour of their own.
 */
#include "actors/MovingObject.h"

#include "actors/MainObjController.h"
#include "drawing/DrawController.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/render/RenderRegistration.h"
#include "flow/GameController.h"
#include "flow/Tags.h"
#include "screens/SoundController.h"

void MovingObject::Awake() {
    if (!rb) rb = GetComponent<engine::Body2D>();
}

void MovingObject::AddForce() {
    switch (moveType) {
        case MoveType::MoveTransform:
        case MoveType::WallMove:
            if (rb) {
                // The velocity is set outright, so the body's mass plays no part here, unlike in
                // the push below.
                rb->setVelocity(transform().right() * forcePower);
                // Gravity comes with the launch: Obstacles sets a waiting bullet's scale to 0, and
                // this gives it weight again.
                rb->setGravityScale(gravityScl);
            }
            break;
        case MoveType::AddForce:
            // Without its direction object the push cannot start; templates always set one.
            if (rb && force) {
                rb->AddForce(force->transform().up() * forcePower);
                rb->setGravityScale(gravityScl);
            }
            break;
        case MoveType::RotateConstant:
            // The turning itself needs no start, because FixedUpdate turns the object whenever
            // isStop is false; this lifts a halt and sets the surface going.
            isStop = false;
            if (surfaceEffector) surfaceEffector->speed = -10;
            break;
        case MoveType::None:
            break;
    }
}

// Lifts a halt of the turning only; the surface keeps its speed until AddForce sets it.
void MovingObject::ResetForce() {
    if (moveType == MoveType::RotateConstant) isStop = false;
}

void MovingObject::FixedUpdate() {
    if (GameController::Instance()->finish()) return;
    const float step = scene().time().fixedDeltaTime;
    if (moveType == MoveType::WallMove && rb) {
        // A negative dot product means movement against moveDirec: with (1, 0) and a velocity of
        // (-3, 1) it is -3, and a step of 0.02 s then leaves a speed of 0.02 units per second.
        if (engine::Vec2::Dot(rb->velocity(), moveDirec) < 0 &&
            rb->bodyType() != engine::BodyType::Static) {
            // The step length taken as a speed: the object creeps on instead of bouncing back.
            rb->setVelocity(transform().right() * step);
            rb->setGravityScale(gravityScl);
        }
    }
    // At -50 degrees per second and a step of 0.02 s, this is one degree clockwise per step.
    if (moveType == MoveType::RotateConstant && !isStop) transform().Rotate(rotateSpeed * step);
}

void MovingObject::OnCollisionEnter(const engine::Collision2D& collision) {
    engine::SceneObject* other = collision.gameObject.get();
    if (!other || !other->CompareTag(kLineTag) || !isStopByLine) return;
    // Only the turning in FixedUpdate reads this flag, so a launched object flies on.
    isStop = true;
    if (surfaceEffector) surfaceEffector->speed = 0;
}

// Replaces the base's handler, so isStopByLine has no effect on a pad.
void Bungee::OnCollisionEnter(const engine::Collision2D& collision) {
    engine::SceneObject* other = collision.gameObject.get();
    if (!other || !DrawController::Instance()->drawed || GameController::Instance()->finish() ||
        !other->CompareTag(kMainTag))
        return;
    auto* character = other->GetComponent<MainObjController>();
    if (!character) return;
    SoundController::Instance()->PlaySound("Jumping_sound");
    // Without a direction object the character is thrown along its own right axis.
    engine::Vec2 direction = force ? force->transform().up() : character->transform().right();
    if (character->rb) character->rb->AddForce(direction * forcePower);
}

void LimitVelocity::Update() {
    engine::Vec3 p = transform().position();
    // Only the position is capped: with maxY 5, a y of 5.2 becomes 5 and z becomes 0, while the
    // velocity stays as it was.
    if (p.y > maxY) transform().setPosition({p.x, maxY, 0});
    if (!rb || !spriteRenderer) return;
    // A velocity equal to minY shows spriteDown.
    spriteRenderer->sprite = rb->velocity().y > minY ? spriteUp : spriteDown;
}

void RotatingObject::FixedUpdate() { transform().Rotate(50 * scene().time().fixedDeltaTime); }

void MovingObject::BindFields(engine::TypeRegistry& r) {
    // The numbers have to match the values of MoveType, since templates give the names.
    engine::RegisterEnum<MoveType>({{"None", 0},
                                    {"MoveTransform", 1},
                                    {"RotateConstant", 2},
                                    {"AddForce", 3},
                                    {"WallMove", 4}});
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
