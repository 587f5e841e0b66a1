/*
 * Takes a level's hazards and props through a cycle of reset, start and contact. Start finds the
 * body and colliders and records the pose. Reset puts that pose back and holds the obstacle still,
 * or lets a bullet drift, and StartMove releases it. Contacts then kill characters or set off a
 * bomb, depending on the type. The shared flag _actived marks a spent bomb: ThisDie sets it,
 * ContactCounts refuses contacts while it is set, and Reset and StartMove clear it.
 */
#include "actors/Obstacles.h"

#include "actors/MainObjController.h"
#include "actors/MovingObject.h"
#include "drawing/DrawController.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/PolygonCollider.h"
#include "engine/render/RenderRegistration.h"
#include "flow/GameController.h"
#include "flow/Level.h"
#include "flow/LevelManager.h"
#include "flow/Tags.h"

void Obstacles::Start() {
    // Recorded before the optional Reset below, which puts the object back to these values.
    posBegin = transform().position();
    rotateBegin = transform().localRotation();
    rb = GetComponent<engine::Body2D>();
    // Without a body of its own the obstacle drives its parent's, so Move then changes the
    // parent's body type.
    if (!rb) {
        engine::SceneObject* parent = transform().parent();
        rb = parent ? parent->GetComponent<engine::Body2D>() : nullptr;
    }
    col = GetComponent<engine::BoxCollider>();
    polyCol = GetComponent<engine::PolygonCollider>();
    if (isResetAtStart) Reset();
}

void Obstacles::Move(bool value) {
    if (value) {
        // Made dynamic first, so that the launch acts on a body that is free to move.
        if (rb) rb->setBodyType(engine::BodyType::Dynamic);
        if (movingComponent) movingComponent->AddForce();
        return;
    }
    // Lifts a halt by the line. A wheel can go on turning while its body is static, because
    // MovingObject turns the transform.
    if (movingComponent && movingComponent->moveType == MoveType::RotateConstant)
        movingComponent->isStop = false;
    if (rb) rb->setBodyType(engine::BodyType::Static);
}

void Obstacles::Reset() {
    transform().setPosition(posBegin);
    // The recorded local rotation goes back as the world one; they agree under unrotated parents.
    transform().setRotation(rotateBegin);
    if (col) col->setEnabled(true);
    if (polyCol) polyCol->setEnabled(true);
    if (spriteThis) spriteThis->setEnabled(true);
    if (FX) FX->SetActive(false);

    switch (type) {
        case Type::AutoBullet:
            // A waiting bullet drifts at 0.5 units per second along its right axis, without
            // gravity or spin; a static one stays put.
            if (rb && rb->bodyType() != engine::BodyType::Static) {
                rb->setVelocity(transform().right() * 0.5f);
                rb->setAngularVelocity(0);
            }
            // A trigger until the start, so that the drifting bullet pushes nothing.
            if (polyCol) polyCol->setIsTrigger(true);
            if (rb) rb->setGravityScale(0);
            break;
        case Type::AutoBomb:
        case Type::Bomb:
        case Type::ObjectNormal:
        case Type::Thorns:
        case Type::SpawnObject:
            Move(false);
            break;
        case Type::FinishDestroy:
            // A character's contact can switch off an object tagged for it, so this type has to be
            // made active again.
            gameObject().SetActive(true);
            Move(false);
            break;
        // Nothing here calls Move for grounded thorns, so their body type stays as it was.
        case Type::GroundedThorns:
            break;
    }
    _actived = false;
}

void Obstacles::StartMove() {
    if (col) col->setEnabled(true);
    if (polyCol) polyCol->setEnabled(true);
    switch (type) {
        case Type::AutoBullet:
            // Launched directly and not through Move, so the bullet's body type is not changed.
            if (movingComponent) movingComponent->AddForce();
            // Solid from now on, so its hits arrive as collisions; during the wait they came
            // through OnTriggerEnter, which is why both handlers deal with bullets.
            if (polyCol) polyCol->setIsTrigger(false);
            break;
        case Type::AutoBomb:
        case Type::Bomb:
        case Type::ObjectNormal:
        case Type::Thorns:
        case Type::FinishDestroy:
            Move(true);
            break;
        case Type::SpawnObject:
            Move(true);
            if (FX) FX->SetActive(true);
            break;
        case Type::GroundedThorns:
            break;
    }
    _actived = false;
}

void Obstacles::ThisDie() {
    // An exploded bomb is spent until the level is reset: no later contact and no judgement sets
    // it off again.
    if (_actived) return;
    // Set before any character dies, so that a call arriving here during those deaths returns at
    // once.
    _actived = true;
    if (spriteThis) spriteThis->setEnabled(false);
    if (FX) FX->SetActive(true);
    // Freezes the body, so that the bomb does not move on after it has gone off.
    Move(false);
    Level* level = LevelManager::Instance()->curLevel();
    if (!level) return;
    // The loop runs over its own copy, so a change to the level's list during Die cannot disturb
    // it.
    std::vector<engine::Ref<MainObjController>> characters = level->lstMainObj();
    for (auto& character : characters) {
        if (!character || character->isDead) continue;
        // No cover: walls and the line do not shield a character in range.
        float distance =
            engine::Vec3::Distance(transform().position(), character->transform().position());
        // Distance runs between the two positions and the limit counts as inside: a character 3
        // across and 4 up is 5 away, so it dies at a range of 5 and lives at 4.9.
        if (distance <= explosionRange) character->Die();
    }
}

// Searches upwards because the touched collider may sit on a child of the character. The result is
// null when there is no character, so callers test it.
MainObjController* Obstacles::FindCharacter(engine::SceneObject& other) const {
    return other.GetComponentInParent<MainObjController>();
}

// The tag is read from the touched object itself, not from a character above it, so a child with a
// collider needs the tag too.
bool Obstacles::ContactCounts(engine::SceneObject& other) const {
    return DrawController::Instance()->drawed && !GameController::Instance()->finish() &&
           !_actived && (other.CompareTag(kMainTag) || other.CompareTag(kEnemyTag));
}

void Obstacles::OnCollisionEnter(const engine::Collision2D& collision) {
    engine::SceneObject* other = collision.gameObject.get();
    if (!other) return;
    // Bullets are handled before ContactCounts: they kill any character whatever its tag, before
    // the line is drawn and after the win too, and a hit does not use them up.
    if (type == Type::AutoBullet) {
        if (MainObjController* character = FindCharacter(*other)) character->Die();
        return;
    }
    if (!ContactCounts(*other)) return;
    MainObjController* character = FindCharacter(*other);
    switch (type) {
        case Type::AutoBomb:
        case Type::Bomb:
            // The tag of the touching object is enough to set a bomb off. Who dies depends on
            // range alone, so characters that touched nothing can die too.
            ThisDie();
            break;
        case Type::Thorns:
        case Type::GroundedThorns:
            if (character) character->Die();
            break;
        default:
            break;
    }
}

void Obstacles::OnTriggerEnter(engine::Collider& other) {
    engine::SceneObject& entering = other.gameObject();
    if (type == Type::AutoBullet) {
        if (MainObjController* character = FindCharacter(entering)) character->Die();
        return;
    }
    if (!ContactCounts(entering)) return;
    // Bombs go off on solid contact only; as triggers, just the two kinds of thorns act here.
    if (type != Type::Thorns && type != Type::GroundedThorns) return;
    if (MainObjController* character = FindCharacter(entering)) character->Die();
}

// The enumeration's numbers have to match Obstacles::Type. The range may not be negative, since no
// distance could be within it; at 0 it reaches only a character at the very same position.
void Obstacles::BindFields(engine::TypeRegistry& r) {
    engine::RegisterEnum<Obstacles::Type>({{"AutoBullet", 0},
                                           {"AutoBomb", 1},
                                           {"Bomb", 2},
                                           {"ObjectNormal", 3},
                                           {"Thorns", 4},
                                           {"GroundedThorns", 5},
                                           {"SpawnObject", 6},
                                           {"FinishDestroy", 7}});
    // A component's "type" key names the component itself, so the obstacle's type has its own key.
    r.Register<Obstacles>("Obstacles")
        .Field("obstacleType", &Obstacles::type)
        .Field("isResetAtStart", &Obstacles::isResetAtStart)
        .Field("movingComponent", &Obstacles::movingComponent)
        .Field("FX", &Obstacles::FX)
        .Field("spriteThis", &Obstacles::spriteThis)
        .Field("explosionRange", &Obstacles::explosionRange, engine::kNonNegative);
}
