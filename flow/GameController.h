#pragma once
// The controller of play: the finish/pause/played flags, the judgement when the countdown ends,
// moving to the next level, the interstitial cool-down, the network watch and the key economy.
#include <cstdint>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Timers.h"
#include "engine/platform/Clock.h"
#include "flow/AttemptLog.h"
#include "flow/Singleton.h"

class UIShop;

class GameController : public Singleton<GameController> {
public:
    engine::Ref<UIShop> shopUI;
    bool cantShowAds = false;
    bool countDowning = false;
    float timeResetCountDownAds = 15;  // seconds
    /// The longest cool-down the remote configuration may set; a value outside 0 to this is
    /// refused (logged) and the default kept.
    static constexpr int64_t kMaxAdsCoolDownSeconds = 86400;
    /// The cool-down the remote configuration's active values give (its "ads_countdown_time"),
    /// or the default 15 s with an information line when there is none, it is no 64-bit
    /// integer or it is out of range.
    static float RemoteAdsCoolDown();

    virtual int coinWatchAds() const { return _keyWatchAds; }
    virtual bool finish() const { return _finish; }
    virtual void setFinish(bool v) { _finish = v; }
    virtual bool pause() const { return _pause; }
    virtual void setPause(bool v) { _pause = v; }
    virtual bool played() const { return _played; }
    virtual void setPlayed(bool v) { _played = v; }
    virtual int keyInStore() const;
    virtual void setKeyInStore(int v);

    void Awake() override;
    void Start() override;
    void Update() override;

    /// pause = finish.
    void Unpause();
    void CheckWin();

    /// The attempts decided in this run.
    const AttemptLog& attempts() const { return _attempts; }
    AttemptLog& attempts() { return _attempts; }
    /// The running attempt has been won or lost; it stays so until the next attempt begins.
    bool attemptDecided() const { return _attemptDecided; }
    /// A new attempt begins (the level was reset or its objects destroyed): the continuation of
    /// the previous one, if still pending, never runs.
    void BeginAttempt();
    /// Decides the running attempt, once. A win advances indexLevel. Then: input blocked, the
    /// result icon (and its analytics event), the record published, and `wait` seconds later
    /// (filed under `owner`) the win screen or the level's reset. A second decision for the same
    /// attempt is ignored: returns false and does nothing.
    bool DecideAttempt(AttemptResult result, AttemptCause cause, engine::SceneObject& owner,
                       float wait);
    void NextLevel(bool isSkip);
    /// The win continuation, one second after a win: the win panel, the success theme and,
    /// after the levels 3, 15 and 27 while nothing is rated, the rate popup.
    static void ShowWinScreen();
    void OnResetLevel();
    void ResetOver1Min();
    void PlusKey(int value);
    void GetKeyWatchAds();
    void OpenTipByKey();
    void OnOpenHintAds();
    void OnClickSkipLevel();
    void OnWatchAdsGetKey();

    /// The per-day key for a date: day, month and year digits joined, no leading zeros.
    static std::string DayKey(const engine::Date& d);

private:
    /// Stores indexLevel (already advanced past the won or skipped level) as the level to play
    /// and raises the unlock to it; after the last level, the first level with everything
    /// unlocked. In My levels the level before it is marked won when `won`.
    void StoreProgress(bool won);

    bool _finish = false;
    bool _pause = false;
    bool _played = false;
    int _keyWatchAds = 1;
    engine::TimerId coolDownEnd_ = 0;  // the pending end of the interstitial cool-down
    AttemptLog _attempts;
    bool _attemptDecided = false;
    int _attemptSerial = 0;  // which attempt a pending continuation belongs to
};
