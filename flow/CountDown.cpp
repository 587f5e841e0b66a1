/*
 * Runs the timer down once drawing is done and while the game is unfinished, then calls CheckWin,
 * with endGame as the latch against a repeat.
 */
#include "flow/CountDown.h"

#include "drawing/DrawController.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/render/RenderRegistration.h"
#include "flow/GameController.h"
#include "screens/UIController.h"

void CountDown::Update() {
    if (!DrawController::Instance()->drawed || GameController::Instance()->finish()) return;
    if (timer > 0) {
        timer -= scene().time().deltaTime;
        // The cast drops the fraction, so 4.9 shows as 4 and a last step to -0.01 shows 0.
        UIController::Instance()->SetCounterText(static_cast<int>(timer));
    } else if (!endGame) {
        GameController::Instance()->CheckWin();
        endGame = true;
    }
}

void CountDown::BindFields(engine::TypeRegistry& r) {
    r.Register<CountDown>("CountDown")
        .Field("timer", &CountDown::timer, engine::kNonNegative)
        .Field("endGame", &CountDown::endGame);
}
