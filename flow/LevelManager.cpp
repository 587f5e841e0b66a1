/*
 * Runs a level from spawn to verdict. SpawnLevel clears the old objects and schedules SpawnStep,
 * which builds the template at indexLevel, fills in its texts and hint and clears the play flags;
 * StartLevel then sets things moving, CheckPassLevel judges the result and ResetCurLevel rewinds
 * the same objects for a retry. The methods share _curLevel, which may be null between levels, so
 * those that use it test it first. _playingOwn selects both the template list and the stored
 * progress key, so the index has to be reloaded whenever it changes.
 */
#include "flow/LevelManager.h"

#include <sstream>

#include "actors/MainObjController.h"
#include "actors/Obstacles.h"
#include "drawing/DrawController.h"
#include "engine/content/Template.h"
#include "engine/platform/Prefs.h"
#include "flow/CountDown.h"
#include "flow/GameController.h"
#include "flow/Level.h"
#include "flow/PrefKeys.h"
#include "flow/TextDefine.h"
#include "flow/TweenControl.h"
#include "screens/UIController.h"
#include "services/FireBaseController.h"
#include "util/FunctionCommon.h"

// Works in two steps: the old level goes now and the new one is built 0.2 s later. Level::Init
// searches the whole scene for characters and obstacles, so building at once could pick up those
// of the level being destroyed.
void LevelManager::SpawnLevel() {
    OnDestroyChild();
    // A spawn step still pending from an earlier call is dropped: one live level, not two.
    TweenControl::GetInstance()->KillTween(&gameObject(), false);
    engine::Ref<LevelManager> self(this);
    // The delayed call is filed under this object, which is what lets the KillTween above find it.
    // It holds a Ref and tests it, since the manager may be gone when the delay ends.
    TweenControl::GetInstance()->DelayCall(&gameObject(), 0.2f, [self] {
        if (self) self->SpawnStep();
    });
    UIController::Instance()->ShowResult(false, false);
    UIController::Instance()->ShowResult(false, true);
}

void LevelManager::OnDestroyChild() {
    FunctionCommon<>::DeleteAllChild(*this);
    // Drops a win screen or reset still waiting from the old level, which would otherwise act on
    // the next one.
    GameController::Instance()->BeginAttempt();
    CountDown::Instance()->endGame = true;
    CountDown::Instance()->timer = 0;
    UIController::Instance()->SetCounterText(0);
}

void LevelManager::CloseLevel() {
    OnDestroyChild();
    _curLevel = nullptr;
    UIController* ui = UIController::Instance();
    ui->ShowResult(false, false);
    ui->ShowResult(false, true);
    ui->BlockInput(false);
    GameController* gc = GameController::Instance();
    gc->setFinish(false);
    gc->setPlayed(false);
    DrawController::Instance()->InitDrag();
    // A win advances indexLevel in memory, so the stored value is read back here.
    getIndexLevel();
}

void LevelManager::SpawnStep() {
    // indexLevel is read now, not when SpawnLevel was called.
    int index = indexLevel();
    const auto& levels = levelsInPlay();
    // Also refuses an empty template slot. On this early return the play flags and texts stay as
    // they were.
    if (index < 0 || index >= countInPlay() || !levels[static_cast<size_t>(index)]) {
        engine::Log::Error("no level template at index " + std::to_string(index));
        return;
    }
    engine::SceneObject* root =
        engine::Templates::Instantiate(scene(), levels[static_cast<size_t>(index)], &gameObject());
    _curLevel = root ? root->GetComponent<Level>() : nullptr;
    if (!_curLevel) {
        engine::Log::Error("level template " + std::to_string(index + 1) +
                           " has no Level on its root");
        return;
    }
    // Must come before play: it collects the lists that StartLevel and CheckPassLevel go through,
    // and freezes the loose bodies until the line is lifted.
    _curLevel->Init();
    std::string key = std::to_string(indexLevel() + 1);
    // A level of one's own carries its texts and its hint picture; the shipped ones are looked
    // up by number.
    const bool own = ownInPlay();
    // The level's own text wins. A shipped level without one uses its number, so index 4 looks up
    // key "5"; an own level without one shows an empty text.
    std::string question = _curLevel->questionStr.empty() && !own ? TextDefine::GetTextQuestion(key)
                                                                  : _curLevel->questionStr;
    std::string win =
        _curLevel->winStr.empty() && !own ? TextDefine::GetTextWin(key) : _curLevel->winStr;
    engine::Sprite hint = own ? OwnHintSprite(indexLevel()) : GetHintSprite(indexLevel() + 1);
    UIController::Instance()->SetString(question, win, hint);
    GameController* gc = GameController::Instance();
    gc->setFinish(false);
    gc->setPause(false);
    gc->setPlayed(false);
    UIController::Instance()->SetCounterText(0);
}

// Takes the level number counted from 1. The second folder starts again at 1: level 30 loads
// "Part1/30", level 31 loads "Part2/1".
engine::Sprite LevelManager::GetHintSprite(int level) {
    if (level <= 30) return engine::Sprites::Load("Part1/" + std::to_string(level));
    return engine::Sprites::Load("Part2/" + std::to_string(level - 30));
}

engine::Sprite LevelManager::OwnHintSprite(int index) const {
    return index >= 0 && index < static_cast<int>(ownLevelHints.size())
               ? ownLevelHints[static_cast<size_t>(index)]
               : engine::Sprite();
}

std::string LevelManager::OwnLevelId(int index) const {
    if (!ownInPlay() || index < 0 || index >= static_cast<int>(ownLevelIds.size())) return "";
    return ownLevelIds[static_cast<size_t>(index)];
}

std::string LevelManager::OwnLevelName(int index) const {
    if (!ownInPlay() || index < 0 || index >= static_cast<int>(ownLevelNames.size())) return "";
    return ownLevelNames[static_cast<size_t>(index)];
}

Level* LevelManager::curLevel() const { return _curLevel.get(); }

int LevelManager::getIndexLevel() {
    setIndexLevel(
        engine::Prefs::Current().GetInt(_playingOwn ? PrefKeys::kOwnLevel : PrefKeys::kLevel, 0));
    return indexLevel();
}

void LevelManager::SetPlayingOwn(bool own) {
    // Set before the reload, because getIndexLevel picks the preference key by this flag.
    _playingOwn = own;
    getIndexLevel();
}

bool LevelManager::OwnLevelWon(const std::string& id) {
    return engine::Prefs::Current().GetInt(PrefKeys::kOwnWonPrefix + id, 0) == 1;
}

void LevelManager::StartLevel() {
    Level* level = curLevel();
    if (!level) return;
    level->SetOnPlay(true);
    level->HoldDesignedBodies(false);
    for (size_t i = 0; i < level->lstMainObj().size(); ++i)
        if (auto& m = level->lstMainObj()[i]) m->Move(true);
    // A copy, so the loop stays valid even if a StartMove call were to change the level's list.
    auto obstacles = level->lstObstacle();
    for (auto& o : obstacles)
        if (o) o->StartMove();
}

int LevelManager::MaxTimeCountDown() const {
    Level* level = curLevel();
    return level ? level->maxTimeCount : 0;
}

bool LevelManager::CheckPassLevel() {
    Level* level = curLevel();
    if (!level) return false;
    bool passed = false;
    switch (level->thisLevelType) {
        case LevelType::SeesawBalance:
            passed = level->SeesawIsGood();
            break;
        case LevelType::Teleport:
            passed = level->allPortalStop();
            break;
        case LevelType::Normal: {
            auto obstacles = level->lstObstacle();
            // Bombs go off before the counting, so that what they change at once is part of the
            // verdict.
            for (auto& o : obstacles)
                if (o && o->type == Obstacles::Type::AutoBomb) o->ThisDie();
            int livingMain = 0, deadEnemy = 0, destroyed = 0;
            for (auto& m : level->lstMainObj()) {
                if (!m) continue;
                if (!m->isDead && m->CompareTag("main")) ++livingMain;
                if (m->isDead && m->CompareTag("enemy")) ++deadEnemy;
            }
            for (auto& o : obstacles) {
                // A target counts once its object is switched off but still exists; an empty Ref
                // adds nothing.
                if (o && !o->gameObject().activeSelf() && o->CompareTag("FinishDestroy"))
                    ++destroyed;
                engine::Log::Info("count: " + std::to_string(destroyed) +
                                  "countAll: " + std::to_string(level->finishCount));
            }
            engine::Log::Info(std::to_string(livingMain) + " - " + std::to_string(deadEnemy));
            // All three must match exactly, not just reach the count. With mainCount 1 and
            // enemyCount 2, one living main and two dead enemies pass, while two living mains
            // fail.
            passed = livingMain == level->mainCount && deadEnemy == level->enemyCount &&
                     destroyed == level->finishCount;
            break;
        }
        default:
            passed = false;
    }
    if (!passed) return false;
    // Freezes characters and obstacles so the winning position holds. Recording the win and
    // advancing the index are left to the caller.
    level->SetStaticAll();
    GameController::Instance()->setFinish(true);
    return true;
}

// Keeps the live level and rewinds it in place instead of spawning it again. hasAds controls both
// the analytics event here and the interstitial in Level::OnResetLevel.
void LevelManager::ResetCurLevel(bool hasAds) {
    UIController* ui = UIController::Instance();
    ui->ShowResult(false, false);
    ui->ShowResult(false, true);
    ui->BlockInput(false);
    GameController::Instance()->OnResetLevel();
    if (hasAds && FireBaseController::instance)
        FireBaseController::instance->LogLevelEvent("Click_reset");
    if (Level* level = curLevel()) level->OnResetLevel(hasAds);
    ui->ShowObjTransfer();
    DrawController::Instance()->InitDrag();
}
