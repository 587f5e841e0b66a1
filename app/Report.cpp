/*
 * Gathers attempts while a session runs and turns them, with the session's state, into one JSON
 * object. Observe copies new attempt records into the builder; Build joins them with the
 * preferences, ads, remote configuration, events, log and panels as they stand when it is called.
 * Attempts come only from what Observe has taken in, so it must be called once more after the last
 * frame that should count.
 */
#include "app/Report.h"

#include <algorithm>

#include "app/GameSession.h"
#include "engine/services/EventLog.h"
#include "engine/services/LocalAdNetwork.h"
#include "engine/services/LocalRemoteConfig.h"
#include "engine/ui/Canvas.h"
#include "flow/GameController.h"
#include "flow/LevelManager.h"
#include "screens/ActiveSwitch.h"
#include "screens/Popups.h"
#include "screens/SettingUI.h"

using nlohmann::json;

void ReportBuilder::Observe() {
    // Without a controller there are no records to read, and what was gathered before stays.
    if (!GameController::HasInstance()) return;
    const auto& records = GameController::Instance()->attempts().records();
    // The number of attempts already held is the position to read on from: with 3 held and 5 in
    // the records, the last 2 are added. This counts on the records growing only at their end. The
    // min keeps the start within the list if it is shorter than what is held, and then nothing is
    // added.
    attempts_.insert(
        attempts_.end(),
        records.begin() + static_cast<std::ptrdiff_t>(std::min(attempts_.size(), records.size())),
        records.end());
}

namespace {
// A popup nested inside a panel (the settings popup on the home screen) counts as well.
bool IsPopup(const engine::SceneObject& o) {
    return o.GetComponent<ActiveSwitch>() || o.GetComponent<SettingUI>() ||
           o.GetComponent<UIShop>() || o.GetComponent<UIPopupTips>() || o.GetComponent<UIWin>();
}
// Walks depth first, so a popup is named before those inside it. An inactive child ends the walk
// on its branch, since nothing below it is shown.
void CollectNested(engine::SceneObject& o, json& names) {
    for (engine::SceneObject* child : o.transform().children()) {
        if (!child->activeSelf()) continue;
        if (IsPopup(*child)) names.push_back(child->name());
        CollectNested(*child, names);
    }
}
}  // namespace

json ReportBuilder::ActivePanels(GameSession& session) {
    json names = json::array();
    for (engine::Canvas* canvas : session.scene().FindObjectsOfType<engine::Canvas>()) {
        for (engine::SceneObject* child : canvas->transform().children()) {
            if (!child->activeSelf()) continue;
            // A direct child of the canvas is named whether it is a popup or not. CollectNested
            // starts with its children, so it does not add this name again.
            names.push_back(child->name());
            CollectNested(*child, names);
        }
    }
    return names;
}

json ReportBuilder::Build(const engine::Log::Capture& capture) const {
    json attempts = json::array();
    for (const AttemptRecord& a : attempts_)
        attempts.push_back({{"level", a.level},
                            {"result", AttemptLog::Name(a.result)},
                            {"decidedBy", AttemptLog::Name(a.cause)},
                            {"time", a.time}});
    json prefs = json::object();
    for (auto& [k, v] : session_.prefs().All()) prefs[k] = v;
    json log = json::array();
    for (auto& line : capture.lines())
        log.push_back({{"level", line.level == engine::LogLevel::Error ? "error" : "info"},
                       {"text", line.text}});
    json events = json::array();
    for (auto& e : session_.events().events()) events.push_back(e);
    auto& network = session_.adNetwork();
    auto full = network.fullScreen();
    json shown = json::object();
    for (auto f :
         {engine::AdFormat::Banner, engine::AdFormat::Interstitial, engine::AdFormat::Rewarded})
        shown[engine::AdFormatName(f)] = network.shownCount(f);
    json ads = {{"showing", full ? json(engine::AdFormatName(full->format)) : json(nullptr)},
                {"banner", network.banner().has_value()},
                {"shown", shown}};
    auto& remote = session_.remoteConfig();
    // Indexed by the numeric value of lastFetchStatus, so the order and length of this table must
    // follow that enum.
    static const char* const kStatus[] = {"success", "failure", "pending"};
    json remoteConfig = {
        {"lastFetchStatus", kStatus[static_cast<int>(remote.Info().lastFetchStatus)]},
        {"fetched", remote.fetchedValues()},
        {"active", remote.activeValues()}};
    // A levelIndex of -1 means that no LevelManager exists.
    return {
        {"prefs", prefs},
        {"ads", ads},
        {"remoteConfig", remoteConfig},
        {"log", log},
        {"activePanels", ActivePanels(session_)},
        {"levelIndex", LevelManager::HasInstance() ? LevelManager::Instance()->indexLevel() : -1},
        {"attempts", attempts},
        {"events", events},
        {"time", session_.scene().time().time},
    };
}
