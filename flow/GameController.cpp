#include "flow/GameController.h"

#include <stdexcept>

#include "engine/core/FrameRate.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/services/Attribution.h"
#include "engine/services/RemoteConfigService.h"
#include "engine/services/Settings.h"
#include "flow/LevelManager.h"
#include "flow/PrefKeys.h"
#include "flow/TweenControl.h"
#include "screens/Popups.h"
#include "screens/SoundController.h"
#include "screens/UIController.h"
#include "services/AdManager.h"
#include "services/FireBaseController.h"

namespace {
engine::Prefs& Store() { return engine::Prefs::Current(); }
}  // namespace

// The numbers are joined without padding or separators: day 5, month 3, year 2000 gives "532000".
// Awake uses the result as a Prefs key.
std::string GameController::DayKey(const engine::Date& d) {
    return std::to_string(d.day) + std::to_string(d.month) + std::to_string(d.year);
}

void GameController::Awake() {
    SingletonAwake();
    // A missing level key stands for the first launch. Writing 0 at the end of the block stops the
    // event from being sent again, so nothing may store this key before Awake has looked.
    if (!Store().HasKey(PrefKeys::kLevel)) {
        engine::Attribution::Current().TrackEvent(
            engine::AttributionEvent(engine::Settings::String("attributionLaunchToken")));
        engine::Log::Info("Attribution: first launch event sent");
        Store().SetInt(PrefKeys::kLevel, 0);
    }
    std::string day = DayKey(engine::Clock::Today());
    if (!Store().HasKey(day)) {
        Store().SetInt(day, 1);
        engine::Log::Info("Date : " + day);
    }
    UIController::Instance()->OpenHint();
    if (shopUI) shopUI->SetText();
    scene().input().targetFrameRate = engine::kFrameRate;
    scene().input().multiTouchEnabled = false;
}

void GameController::Start() {
    if (!UIController::Instance()->CheckInternetConnection()) {
        if (engine::Camera* cam = engine::Camera::main()) cam->rect = {0, 0, 1, 1};
    }
    timeResetCountDownAds = RemoteAdsCoolDown();
}

float GameController::RemoteAdsCoolDown() {
    try {
        engine::RemoteConfigService* remote = engine::RemoteConfigService::Current();
        if (!remote) throw std::runtime_error("no remote configuration service");
        int64_t value = remote->GetLong("ads_countdown_time");
        if (value < 0 || value > kMaxAdsCoolDownSeconds)
            throw std::out_of_range("ads_countdown_time " + std::to_string(value) +
                                    " is out of range (0 to " +
                                    std::to_string(kMaxAdsCoolDownSeconds) + " seconds)");
        engine::Log::Error(std::to_string(value));
        return static_cast<float>(value);
    } catch (const engine::InvalidRemoteValue& e) {
        // A value that was set but cannot be a cool-down is refused, and said as a fault.
        engine::Log::Error(std::string("15 = ") + e.what());
        return 15;
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("15 = ") + e.what());
        return 15;
    } catch (const std::exception& e) {
        // No value to read is the documented fallback, not a fault of the game: an information
        // line.
        engine::Log::Info(std::string("15 = ") + e.what());
        return 15;
    }
}

// Checked on each update, so the popup and the ad state follow the connection both when it drops
// and when it returns.
void GameController::Update() {
    UIController* ui = UIController::Instance();
    if (ui->CheckInternetConnection()) {
        ui->ShowPopupNoInternet(false);
        if (AdManager::instance) AdManager::instance->RequestLoadAll();
    } else {
        ui->ShowPopupNoInternet(true);
        if (AdManager::instance) AdManager::instance->setAdsLoaded(false);
    }
}

// Passing finish() keeps a finished game paused; only an unfinished one resumes.
void GameController::Unpause() { setPause(finish()); }

void GameController::CheckWin() {
    // A loss already being handled (a main character died) or a goal reached: decided once.
    if (attemptDecided()) return;
    bool win = LevelManager::Instance()->CheckPassLevel();
    DecideAttempt(win ? AttemptResult::Won : AttemptResult::Lost, AttemptCause::Countdown,
                  gameObject(), 1.0f);
}

// The new serial makes a continuation still waiting from the previous attempt drop itself.
void GameController::BeginAttempt() {
    _attemptDecided = false;
    ++_attemptSerial;
}

bool GameController::DecideAttempt(AttemptResult result, AttemptCause cause,
                                   engine::SceneObject& owner, float wait) {
    if (_attemptDecided) return false;
    _attemptDecided = true;
    LevelManager* lm = LevelManager::Instance();
    bool win = result == AttemptResult::Won;
    if (win) {
        lm->setIndexLevel(lm->indexLevel() + 1);
        // Kept now, not only when Next is pressed: closing the game on the win panel must not
        // cost the level.
        StoreProgress(true);
    }
    UIController* ui = UIController::Instance();
    ui->BlockInput(true);
    ui->ShowResult(true, win);
    // indexLevel is the won level's number after a win, the lost level's index after a loss.
    _attempts.Publish(
        {win ? lm->indexLevel() : lm->indexLevel() + 1, result, cause, scene().time().time});
    engine::Ref<GameController> self(this);
    int serial = _attemptSerial;
    TweenControl::GetInstance()->DelayCall(&owner, wait, [self, serial, win] {
        if (!self || self->_attemptSerial != serial) return;
        if (win) {
            ShowWinScreen();
        } else {
            LevelManager::Instance()->ResetCurLevel(false);
        }
    });
    return true;
}

void GameController::ShowWinScreen() {
    UIController::Instance()->ShowWin();
    SoundController::Instance()->PlaySuccessTheme();
    // indexLevel is already advanced: these are the wins of levels 3, 15 and 27.
    int index = LevelManager::Instance()->indexLevel();
    if (!LevelManager::Instance()->ownInPlay() &&
        !engine::Prefs::Current().HasKey(PrefKeys::kRated) &&
        (index == 3 || index == 15 || index == 27))
        UIController::Instance()->ShowRatePopup();
}

void GameController::StoreProgress(bool won) {
    LevelManager* lm = LevelManager::Instance();
    if (lm->playingOwn()) {
        // My levels: the won level (not a skipped one) is marked by its id; the main set's keys
        // stay as they are.
        int index = lm->indexLevel() - 1;
        if (won && index >= 0 && index < static_cast<int>(lm->ownLevelIds.size()))
            Store().SetInt(PrefKeys::kOwnWonPrefix + lm->ownLevelIds[static_cast<size_t>(index)],
                           1);
        Store().SetInt(PrefKeys::kOwnLevel,
                       lm->indexLevel() > lm->countInPlay() - 1 ? 0 : lm->indexLevel());
        return;
    }
    if (lm->indexLevel() > lm->countLevel() - 1) {
        Store().SetInt(PrefKeys::kLevel, 0);
        Store().SetInt(PrefKeys::kCountLvUnlock, lm->countLevel() + 1);
        return;
    }
    if (Store().GetInt(PrefKeys::kCountLvUnlock, 0) < lm->indexLevel())
        Store().SetInt(PrefKeys::kCountLvUnlock, lm->indexLevel());
    Store().SetInt(PrefKeys::kLevel, lm->indexLevel());
}

void GameController::NextLevel(bool isSkip) {
    LevelManager* lm = LevelManager::Instance();
    UIController* ui = UIController::Instance();
    StoreProgress(false);
    if (lm->indexLevel() > lm->countInPlay() - 1) {
        lm->SpawnLevel();
        ui->ShowMain();
        return;
    }
    lm->SpawnLevel();
    ui->ShowMain();
    // From the main set's fifth level on; levels of one's own are not counted in it.
    if (!lm->ownInPlay() && lm->indexLevel() > 3 && !cantShowAds) {
        if (AdManager::instance) AdManager::instance->showInterstitial();
        countDowning = true;
    }
    if (!isSkip && FireBaseController::instance) FireBaseController::instance->LogNextLevel();
}

void GameController::OnResetLevel() {
    BeginAttempt();
    setPause(false);
    setFinish(false);
    setPlayed(false);
    UIController::Instance()->SetCounterText(0);
}

// Starts the cool-down only if NextLevel has asked for one. Until the delayed call ends it,
// cantShowAds holds interstitials back; its length is timeResetCountDownAds, whatever the method's
// name suggests.
void GameController::ResetOver1Min() {
    if (!countDowning) return;
    cantShowAds = true;
    countDowning = false;
    // Only the running cool-down's end is cancelled: a win or loss continuation filed under
    // this object must still run, or its blocker would stay up for good.
    if (coolDownEnd_) TweenControl::GetInstance()->Kill(coolDownEnd_);
    engine::Ref<GameController> self(this);
    // The callback sets the handle back to 0, which stands for no running cool-down, so a finished
    // call is not killed later.
    coolDownEnd_ =
        TweenControl::GetInstance()->DelayCall(&gameObject(), timeResetCountDownAds, [self] {
            if (!self) return;
            engine::Log::Info(std::string("Reset : ") + (self->cantShowAds ? "True" : "False"));
            self->cantShowAds = false;
            self->coolDownEnd_ = 0;
        });
}

int GameController::keyInStore() const { return Store().GetInt(PrefKeys::kKeyHint, 0); }

// PlusKey changes the count through here, so the hint display and the shop text are refreshed
// after the new value is stored. Negative values are not refused; OpenTipByKey checks before it
// spends.
void GameController::setKeyInStore(int v) {
    Store().SetInt(PrefKeys::kKeyHint, v);
    UIController::Instance()->OpenHint();
    if (shopUI) shopUI->SetText();
}

void GameController::PlusKey(int value) {
    setKeyInStore(keyInStore() + value);
    UIController::Instance()->ShowShop(false);
}

void GameController::GetKeyWatchAds() { PlusKey(_keyWatchAds); }

void GameController::OpenTipByKey() {
    if (keyInStore() <= 0) return;
    PlusKey(-1);
    UIController::Instance()->OpenTip();
    if (FireBaseController::instance)
        FireBaseController::instance->LogLevelEvent("Click_hint_by_key");
}

namespace {
// `levelEvent`: the event names the level in play (a key is no level's).
void RequestReward(RewardType reward, const char* event, bool levelEvent) {
    if (!UIController::Instance()->CheckInternetConnection()) return;
    if (AdManager::instance) {
        AdManager::instance->rewardGet = reward;
        AdManager::instance->showRewardVideo();
    }
    if (!FireBaseController::instance) return;
    if (levelEvent)
        FireBaseController::instance->LogLevelEvent(event);
    else
        FireBaseController::instance->LogEventWithOneParam(event);
}
}  // namespace

void GameController::OnOpenHintAds() {
    // The editor's Test shows the picture at once, for nothing.
    if (LevelManager::Instance()->underTest) return UIController::Instance()->OpenTip();
    RequestReward(RewardType::hint, "Click_hint_by_ads", true);
}
void GameController::OnClickSkipLevel() {
    // In the editor's Test, Skip ends the test: back to the editor.
    if (LevelManager::Instance()->underTest) return UIController::Instance()->OnClickHome();
    RequestReward(RewardType::skip, "Click_watch_ads_to_skip", true);
}
void GameController::OnWatchAdsGetKey() { RequestReward(RewardType::getKey, "Click_key", false); }
