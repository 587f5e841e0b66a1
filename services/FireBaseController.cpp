/*
 * Sends the game's analytics events and brings in the remote configuration. Start leads through
 * the dependency check to a fetch, and FetchComplete then activates what arrived; a missing
 * service ends that path without an error. The event methods build a name and pass it to analytics
 * and the log, mostly through LogNamed. Several of them read the level manager's current index
 * when called, so whether the caller has already moved that index decides which level an event
 * names.
 */
#include "services/FireBaseController.h"

#include "engine/platform/Log.h"
#include "engine/services/Analytics.h"
#include "engine/services/AppServices.h"
#include "engine/services/Attribution.h"
#include "engine/services/RemoteConfigService.h"
#include "engine/services/Settings.h"
#include "flow/LevelManager.h"

void FireBaseController::Awake() { KeepInstance(instance, *this); }

void FireBaseController::Start() {
    engine::AppServices* services = engine::AppServices::Current();
    if (!services) return;
    services->CheckAndFixDependenciesAsync().ContinueWith([](const engine::Task& check) {
        // The status counts only if the check completed; otherwise the error branch prints the
        // task's own error text instead of a status name.
        auto status = static_cast<engine::DependencyStatus>(check.value());
        if (check.IsCompleted() && status == engine::DependencyStatus::Available) {
            InitializeFirebase();
        } else {
            engine::Log::Error(std::string("Could not resolve all app-services dependencies: ") +
                               (check.IsCompleted() ? engine::DependencyStatusName(status)
                                                    : check.error().c_str()));
        }
    });
}

// The SDK's default app needs no setting up here; the fetch is all that follows.
void FireBaseController::InitializeFirebase() { FetchDataAsync(); }

void FireBaseController::FetchFireBase() { FetchDataAsync(); }

// Static and free of instance state, so the dependency check's continuation can reach it without
// holding a controller that may be gone by then.
std::optional<engine::Task> FireBaseController::FetchDataAsync() {
    engine::RemoteConfigService* remote = engine::RemoteConfigService::Current();
    if (!remote) return std::nullopt;
    engine::Log::Info("Fetching data...");
    return remote->FetchAsync(std::chrono::seconds(0)).ContinueWith(&FetchComplete);
}

// Runs however the fetch ended. The task's outcome is only logged; the service's own fetch status
// decides whether anything is activated.
void FireBaseController::FetchComplete(const engine::Task& fetch) {
    if (fetch.IsCanceled())
        engine::Log::Info("Fetch canceled.");
    else if (fetch.IsFaulted())
        engine::Log::Info("Fetch encountered an error.");
    else if (fetch.IsCompleted())
        engine::Log::Info("Fetch completed successfully!");
    engine::RemoteConfigService* remote = engine::RemoteConfigService::Current();
    if (!remote) return;
    engine::FetchInfo info = remote->Info();
    switch (info.lastFetchStatus) {
        case engine::FetchStatus::Success:
            // Only a successful fetch activates values; after a failed or pending one the
            // previously active values stay in use.
            remote->ActivateAsync();
            engine::Log::Info("Remote data loaded and ready (last fetch time " +
                              engine::FormatLocalTime(info.fetchTime) + ").");
            break;
        case engine::FetchStatus::Failure:
            if (info.lastFetchFailureReason == engine::FetchFailureReason::Throttled)
                engine::Log::Info("Fetch throttled until " +
                                  engine::FormatLocalTime(info.throttledEndTime));
            else if (info.lastFetchFailureReason == engine::FetchFailureReason::Error)
                engine::Log::Info("Fetch failed for unknown reason");
            break;
        case engine::FetchStatus::Pending:
            engine::Log::Info("Latest Fetch call still pending.");
            break;
    }
}

void FireBaseController::ShowData() {
    engine::RemoteConfigService* remote = engine::RemoteConfigService::Current();
    try {
        // Thrown so that a missing service and a failed read end in the same error line below.
        if (!remote) throw std::runtime_error("no remote configuration service");
        engine::Log::Info("ads_countdown_time: " +
                          std::to_string(remote->GetLong("ads_countdown_time")));
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("ads_countdown_time: ") + e.what());
    }
}

void FireBaseController::LogNamed(const std::string& name) {
    engine::Analytics::Current().LogEvent(name);
    engine::Log::Info(name);
}

void FireBaseController::LogEventWithOneParam(const std::string& eventName) { LogNamed(eventName); }

// When this returns false, `id` is left untouched, so callers use it only after a true result.
// `index` counts from 0 in the set in play.
bool FireBaseController::Own(int index, std::string& id) {
    const LevelManager* lm = LevelManager::Instance();
    if (!lm->ownInPlay()) return false;
    id = lm->OwnLevelId(index);
    return true;
}

void FireBaseController::LogLevelEvent(const std::string& eventName) {
    std::string id;
    // The condition is evaluated before either branch, so `id` is already filled when the name is
    // joined.
    LogNamed(Own(LevelManager::Instance()->indexLevel(), id) ? eventName + "_own_level_" + id
                                                             : eventName);
}

// The number is sent as given, with no 1 added, unlike the names built from the level index.
void FireBaseController::LogStartLevel(int level) {
    engine::Analytics::Current().LogEvent("start_level_" + std::to_string(level));
    engine::Log::Info("start_level_ : " + std::to_string(level));
}

void FireBaseController::LogStartOwnLevel(const std::string& id) {
    LogNamed("start_own_level_" + id);
}

// Win and fail give a level the same number although the index differs. For the level at index 4,
// a win arrives with the index at 5 and logs "win_level_5"; a fail arrives with it still at 4 and
// logs "fail_level_5". Calling this for a win before the index advances would name the level
// before.
void FireBaseController::LogEndLevel(bool win) {
    int index = LevelManager::Instance()->indexLevel();
    // After a win the index is already past the won level.
    if (std::string id; Own(win ? index - 1 : index, id)) {
        LogNamed((win ? "win_own_level_" : "fail_own_level_") + id);
        return;
    }
    if (win) {
        std::string n = std::to_string(index);
        engine::Analytics::Current().LogEvent("win_level_" + n);
        engine::Log::Info("win_level_: " + n);
        engine::AttributionEvent event(engine::Settings::String("attributionLevelToken"));
        event.AddCallbackParameter("level", n);
        engine::Attribution::Current().TrackEvent(event);
        engine::Log::Info("Attribution: level achieved event sent, level " + n);
    } else {
        std::string n = std::to_string(index + 1);
        engine::Analytics::Current().LogEvent("fail_level_" + n);
        engine::Log::Info("fail_level_: " + n);
    }
}

// PREFIX + "level_" + the level number (indexLevel + 1), or PREFIX + "own_level_" + its id.
std::string FireBaseController::OfLevelInPlay(const std::string& prefix) {
    // With the index at 4, the prefix "next_" gives "next_level_5".
    int index = LevelManager::Instance()->indexLevel();
    std::string id;
    return Own(index, id) ? prefix + "own_level_" + id
                          : prefix + "level_" + std::to_string(index + 1);
}

void FireBaseController::LogNextLevel() { LogNamed(OfLevelInPlay("next_")); }

// For a completed video the ad manager calls this before a skip reward advances the index, so the
// event names the level the video was watched on.
void FireBaseController::LogReward(bool complete) {
    LogNamed(OfLevelInPlay(complete ? "ad_reward_complete_" : "ad_reward_fail_"));
}

void FireBaseController::LogClickReward() { LogNamed(OfLevelInPlay("ad_reward_click_")); }
