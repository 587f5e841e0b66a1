/*
 * Takes a level character from its frozen wait through movement to death or victory. Start records
 * the home position, Reset restores the waiting state, and Move(true) frees the body and sets
 * isMove, without which contacts are ignored. Contacts then lead to a death or to the goal. The
 * death of a "main" character and a reached goal are both reported to GameController, which
 * decides the attempt.
 */
#include "actors/MainObjController.h"

#include "drawing/DrawController.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/render/RenderRegistration.h"
#include "flow/CountDown.h"
#include "flow/GameController.h"
#include "flow/Level.h"
#include "flow/LevelManager.h"
#include "flow/Tags.h"
#include "flow/TweenControl.h"

void MainObjController::Start() {
    posBegin = transform().position();
    engine::Ref<MainObjController> self(this);
    // The first reset comes 0.1 s later and tests its reference, in case the character is gone by
    // then. Passing true keeps the pose that the level gave it.
    TweenControl::GetInstance()->DelayCall(&gameObject(), 0.1f, [self] {
        if (self) self->Reset(true);
    });
}

void MainObjController::Reset(bool isStart) {
    if (!isStart) {
        // A later reset goes back to the recorded position with no rotation at all.
        transform().setPosition(posBegin);
        transform().setRotation(engine::Quat{});
    }
    Move(false);
    isFinish = false;
    isDead = false;
    gameObject().SetActive(true);
    // Move(false) leaves this flag alone, so it has to be cleared here.
    isMove = false;
}

void MainObjController::Move(bool value) {
    if (value) {
        if (rb) rb->setBodyType(engine::BodyType::Dynamic);
        isMove = true;
        return;
    }
    if (!rb) return;
    rb->setBodyType(firstRbType);
    // With a first type other than Static the body could carry its old speed into the new wait.
    if (rb->bodyType() != engine::BodyType::Static) rb->setVelocity({0, 0});
}

void MainObjController::CheckDie() {
    // A character dies once: a dead one is already inactive.
    if (gameObject().activeInHierarchy()) Die();
}

// Hides the character and plays its burst where it died. Only a "main" character's death goes on
// to decide the attempt, after the burst's duration or after 1 s when there is no effect; an
// enemy's death leaves the attempt open.
void MainObjController::Die() {
    isDead = true;
    if (effectOnDie) effectOnDie->gameObject().SetActive(false);
    float delay = 1;
    if (effectOnDie) {
        delay = effectOnDie->duration;
        effectOnDie->transform().setPosition(transform().position());
        // Re-activation restarts the burst.
        effectOnDie->gameObject().SetActive(true);
    }
    gameObject().SetActive(false);
    if (!CompareTag(kMainTag)) return;

    engine::Ref<engine::ParticleEffect> effect = effectOnDie;
    // Filed first, so that it runs before the reset that the decision files for the same moment.
    TweenControl::GetInstance()->DelayCall(&gameObject(), delay, [effect] {
        if (effect) effect->gameObject().SetActive(false);
    });
    GameController::Instance()->DecideAttempt(AttemptResult::Lost, AttemptCause::MainDied,
                                              gameObject(), delay);
}

void MainObjController::SetDirection() {
    if (effectOnDie) effectOnDie->transform().setLocalScale({1, 1});
}

void MainObjController::OnCollisionEnter(const engine::Collision2D& collision) {
    engine::SceneObject* other = collision.gameObject.get();
    if (!other || !isMove || isFinish) return;

    if (isDestroyByLine && other->CompareTag(kLineTag)) {
        // Cleared before dying, so that further contacts of this character are ignored.
        isMove = false;
        CheckDie();
    } else if (isStopByLine && other->CompareTag(kLineTag)) {
        if (rb) rb->setVelocity({0, 0});
        if (engine::Body2D* line = DrawController::Instance()->rigidbody2D())
            line->setVelocity({0, 0});
    }

    if (other->CompareTag(kMainTag)) {
        // The moving character kills the "main" one it touches, whatever its own tag is.
        if (auto* victim = other->GetComponent<MainObjController>()) {
            victim->Die();
            if (Level* level = LevelManager::Instance()->curLevel()) level->SetActiveEffect(true);
        }
    }

    // Once endGame is set, neither the goal nor a finish-destroy object reacts, while the deaths
    // above still happen.
    if (CountDown::Instance()->endGame) return;

    GameController* game = GameController::Instance();
    // The first decision stands: touching the goal after a loss has been decided wins nothing.
    if (other->CompareTag(kFinishTag) && !game->attemptDecided()) {
        Level* level = LevelManager::Instance()->curLevel();
        if (level) level->SetStaticAll();
        if (rb) rb->setBodyType(engine::BodyType::Static);
        game->setFinish(true);
        if (level) level->SetActiveEffect(true);
        game->DecideAttempt(AttemptResult::Won, AttemptCause::Goal, gameObject(), 1.0f);
    }

    if (other->CompareTag(kFinishDestroyTag)) other->SetActive(false);
}

void MainObjController::BindFields(engine::TypeRegistry& r) {
    r.Register<MainObjController>("MainObjController")
        .Field("rb", &MainObjController::rb)
        .Field("firstRbType", &MainObjController::firstRbType)
        .Field("isDestroyByLine", &MainObjController::isDestroyByLine)
        .Field("isStopByLine", &MainObjController::isStopByLine)
        .Field("effectOnDie", &MainObjController::effectOnDie);
    r.Register<SpecObjController>("SpecObjController").Base("MainObjController");
}
