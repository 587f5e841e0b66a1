#pragma once
// The game's contact with analytics, remote configuration and (for won levels) attribution.
// At start it runs the app-services dependency check and then fetches and activates the remote
// configuration; both continue on worker threads and touch no game state, only the services
// and the log.
//
// A level of one's own (LevelManager::ownInPlay) is named by its id, the fingerprint of what it
// holds, in events of its own ("win_own_level_" + id, ...): none of them is a main level's, and
// its wins send no attribution event.
#include <optional>
#include <string>

#include "engine/services/Task.h"
#include "flow/Singleton.h"

class FireBaseController : public engine::Behaviour {
public:
    static inline engine::Ref<FireBaseController> instance;

    void Awake() override;
    void Start() override;

    void LogEventWithOneParam(const std::string& eventName);
    /// An event of the level in play: `eventName` itself on the main set's levels,
    /// `eventName` + "_own_level_" + id on a level of one's own.
    void LogLevelEvent(const std::string& eventName);
    void LogStartLevel(int level);
    /// "start_own_level_" + id: the in-level screen shows a level of one's own.
    void LogStartOwnLevel(const std::string& id);
    void LogEndLevel(bool win);
    void LogNextLevel();
    void LogReward(bool complete);
    void LogClickReward();

    /// Starts a new fetch, as the start does.
    void FetchFireBase();
    /// Fetches with no cache; the task ends after FetchComplete has run. Empty without a
    /// remote configuration service. Safe on any thread.
    static std::optional<engine::Task> FetchDataAsync();
    /// Writes the active "ads_countdown_time" to the log.
    void ShowData();

private:
    static void InitializeFirebase();
    static void FetchComplete(const engine::Task& fetch);
    void LogNamed(const std::string& name);
    /// Whether the level at `index` of the set in play is one of one's own, and its id.
    static bool Own(int index, std::string& id);
    static std::string OfLevelInPlay(const std::string& prefix);
};
