// Analytics event names and their level numbers, the won level's attribution event, the
// remote configuration's fetch at start with its log lines, and the missing-dependency path.
#include <climits>

#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "engine/platform/Log.h"
#include "engine/services/EventLog.h"
#include "engine/services/LocalAppServices.h"
#include "engine/services/LocalRemoteConfig.h"
#include "flow/GameController.h"
#include "flow/LevelManager.h"
#include "services/FireBaseController.h"

namespace {

// Checks what the analytics controller sends and logs, and how remote values reach the game's ad
// cool-down. Each test builds a quiet session, sets the faked service state it needs and then runs
// a first frame, in which the dependency check, the fetch and the reading of the cool-down take
// place. State set after that frame would come too late for them. The results are read from the
// session's event list, the captured log and GameController, and most checks are tables of cases
// run in a loop.
SessionOptions Quiet() {
    SessionOptions o;
    o.quietLog = true;
    return o;
}

TEST(FireBaseControllerTest, EveryEventNameCarriesItsLevelNumber) {
    struct Case {
        const char* name;
        int index;  // the level manager's index at the call
        std::function<void(FireBaseController&)> call;
        const char* event;
        const char* line;
    };
    // Event numbers count from one: index 5 gives next_level_6, and a fail at index 0 gives
    // fail_level_1. A win is logged after the index has moved on, so index 1 gives win_level_1
    // with nothing added. LogStartLevel uses its argument as it stands, so 3 gives start_level_3
    // although the index is 0.
    const Case cases[] = {
        {"start", 0, [](FireBaseController& f) { f.LogStartLevel(3); }, "start_level_3",
         "start_level_ : 3"},
        {"win (index already raised)", 1, [](FireBaseController& f) { f.LogEndLevel(true); },
         "win_level_1", "win_level_: 1"},
        {"fail", 0, [](FireBaseController& f) { f.LogEndLevel(false); }, "fail_level_1",
         "fail_level_: 1"},
        {"next", 5, [](FireBaseController& f) { f.LogNextLevel(); }, "next_level_6",
         "next_level_6"},
        {"click reward", 4, [](FireBaseController& f) { f.LogClickReward(); },
         "ad_reward_click_level_5", "ad_reward_click_level_5"},
        {"reward", 4, [](FireBaseController& f) { f.LogReward(true); },
         "ad_reward_complete_level_5", "ad_reward_complete_level_5"},
        {"reward failed", 4, [](FireBaseController& f) { f.LogReward(false); },
         "ad_reward_fail_level_5", "ad_reward_fail_level_5"},
    };
    // Copied into a vector so that the events without a level number can join the same checks. For
    // those, the case name, the event and the log line are one and the same string.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    for (const char* name : {"Click_hint_by_ads", "Click_hint_by_key", "Click_key",
                             "Click_watch_ads_to_skip", "Click_reset"})
        all.push_back(
            {name, 0, [name](FireBaseController& f) { f.LogEventWithOneParam(name); }, name, name});

    GameSession session(Quiet());
    ASSERT_TRUE(session.ok());
    session.Frame();
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        // A fresh capture and a cleared event list for each case make the first entry of both
        // belong to this call, not to start-up or the case before.
        engine::Log::Capture log;
        session.events().Clear();
        LevelManager::Instance()->setIndexLevel(c.index);
        c.call(*FireBaseController::instance);
        auto events = session.events().events();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events[0], (nlohmann::json{{"service", "analytics"}, {"event", c.event}}));
        ASSERT_FALSE(log.texts().empty());
        EXPECT_EQ(log.texts()[0], c.line);
        // A win sends a second event, for attribution, after the analytics one; the other calls
        // must send exactly one. Calling rfind with position 0 tests for a prefix.
        bool won = std::string(c.event).rfind("win_level_", 0) == 0;
        ASSERT_EQ(events.size(), won ? 2u : 1u);
        if (won) {
            EXPECT_EQ(events[1]["token"], "lvlup1");
            // The level travels as text, so the expected value is "1" and not the number 1.
            EXPECT_EQ(events[1]["callbackParameters"], (nlohmann::json{{"level", "1"}}));
            EXPECT_EQ(log.texts().back(), "Attribution: level achieved event sent, level 1");
        }
    }
}

// What the fetch at start writes, and what it activates, for each answer of the server.
TEST(FireBaseControllerTest, FetchAtStartLogsItsOutcome) {
    using Outcome = engine::LocalRemoteConfig::Outcome;
    struct Case {
        const char* name;
        Outcome outcome;
        std::vector<std::string> lines;  // after "Fetching data..."; a trailing '*' is a prefix
        bool activated;
    };
    // A pending fetch logs the same first line as a successful one, yet activates nothing; the
    // second line tells them apart. Only success may make the server's values active.
    const Case cases[] = {
        {"success",
         Outcome::Success,
         {"Fetch completed successfully!", "Remote data loaded and ready (last fetch time *"},
         true},
        {"failure",
         Outcome::Failure,
         {"Fetch encountered an error.", "Fetch failed for unknown reason"},
         false},
        {"throttled",
         Outcome::Throttled,
         {"Fetch encountered an error.", "Fetch throttled until *"},
         false},
        {"pending",
         Outcome::Pending,
         {"Fetch completed successfully!", "Latest Fetch call still pending."},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set up before the session, so that nothing logged from its construction on is missed.
        engine::Log::Capture log;
        GameSession session(Quiet());
        ASSERT_TRUE(session.ok());
        // The outcome has to be in place before the first frame, which starts the fetch.
        session.remoteConfig().SetOutcome(c.outcome);
        session.Frame();  // starts the check; the frame ends once the workers are done
        auto texts = log.texts();
        auto at = std::find(texts.begin(), texts.end(), "Fetching data...");
        ASSERT_NE(at, texts.end());
        std::vector<std::string> after(at + 1, texts.end());
        // Other parts of the game log in the same frame. Only lines starting with Fetch, Remote or
        // Latest are kept, so the count and order below concern the fetch alone.
        std::erase_if(after, [](const std::string& t) {
            return t.rfind("Fetch", 0) != 0 && t.rfind("Remote", 0) != 0 &&
                   t.rfind("Latest", 0) != 0;
        });
        ASSERT_EQ(after.size(), c.lines.size());
        for (size_t i = 0; i < after.size(); ++i) {
            const std::string& want = c.lines[i];
            // The star is cut off and the rest compared as a prefix, because the time that follows
            // differs from run to run.
            if (want.back() == '*')
                EXPECT_EQ(after[i].rfind(want.substr(0, want.size() - 1), 0), 0u) << after[i];
            else
                EXPECT_EQ(after[i], want);
        }
        // The key's presence among the active values shows whether the fetched data was activated.
        EXPECT_EQ(session.remoteConfig().activeValues().contains("ads_countdown_time"),
                  c.activated);
    }
}

TEST(FireBaseControllerTest, MissingDependenciesFetchNothing) {
    engine::Log::Capture log;
    GameSession session(Quiet());
    ASSERT_TRUE(session.ok());
    // Forced before the first frame, since the dependency check runs there and decides whether a
    // fetch starts.
    session.appServices().ForceStatus(engine::DependencyStatus::UnavailableMissing);
    session.Frame();
    EXPECT_FALSE(log.Contains("Fetching data..."));
    auto lines = log.lines();
    auto error = std::find_if(lines.begin(), lines.end(), [](const engine::LogLine& l) {
        return l.level == engine::LogLevel::Error &&
               l.text.find("dependencies") != std::string::npos;
    });
    ASSERT_NE(error, lines.end());
    EXPECT_TRUE(error->text.ends_with(": UnavailableMissing")) << error->text;
    // With no fetch started, the status still reads Pending; a finished attempt would have changed
    // it.
    EXPECT_EQ(session.remoteConfig().Info().lastFetchStatus, engine::FetchStatus::Pending);
}

// The cool-down is read once at start from the active values; what this run fetches counts
// from the next run on.
TEST(FireBaseControllerTest, CoolDownComesFromTheValueActiveAtStart) {
    for (bool active : {true, false}) {
        SCOPED_TRACE(active ? "a value active" : "none active");
        engine::Log::Capture log;
        GameSession session(Quiet());
        ASSERT_TRUE(session.ok());
        // Active and server values are kept apart: 7 is what an earlier run would have left, 9 is
        // what this run fetches. The cool-down must be 7, or 15 when nothing is active.
        if (active) session.remoteConfig().SetActiveValues({{"ads_countdown_time", 7}});
        session.remoteConfig().SetServerValue("ads_countdown_time", 9);
        session.Frame();
        EXPECT_EQ(GameController::Instance()->timeResetCountDownAds, active ? 7.0f : 15.0f);
        EXPECT_TRUE(
            log.Contains(active ? "7" : "15 = no active remote value \"ads_countdown_time\""));
        // The fallback to 15 seconds is documented behaviour: an information line, not an error.
        for (const engine::LogLine& line : log.lines())
            if (line.text.rfind("15 = ", 0) == 0) {
                EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
            }
        // By the end of the frame the fetch has made 9 active, while the cool-down checked above
        // keeps the value read before that.
        EXPECT_EQ(session.remoteConfig().GetLong("ads_countdown_time"), 9);
        FireBaseController::instance->ShowData();
        EXPECT_TRUE(log.Contains("ads_countdown_time: 9"));
    }
}

// A cool-down the game cannot use (negative, past a day, or not a 64-bit integer at all) is
// refused with a warning, and the default is used.
TEST(FireBaseControllerTest, CoolDownOutOfRangeIsRefusedForTheDefault) {
    struct Case {
        const char* name;
        nlohmann::json value;
        float coolDown;
        const char* warning;  // the start of the line, empty when the value is taken
    };
    // Both ends of the range are accepted: 0 and 86400 pass, -5 and 86401 do not. Text holding a
    // whole number is converted. INT64_MIN still fits a signed 64-bit integer, so it is refused
    // for its range, whereas UINT64_MAX does not fit and gets the other message, as a number or as
    // text.
    const Case cases[] = {
        {"zero", 0, 0, ""},
        {"a minute", 60, 60, ""},
        {"a day", 86400, 86400, ""},
        {"whole number as text", "40", 40, ""},
        {"past a day", 86401, 15, "15 = ads_countdown_time 86401 is out of range"},
        {"negative", -5, 15, "15 = ads_countdown_time -5 is out of range"},
        {"INT64_MIN", INT64_MIN, 15, "15 = ads_countdown_time -9223372036854775808 is out of"},
        {"UINT64_MAX", UINT64_MAX, 15, "15 = remote value \"ads_countdown_time\" is not a 64-bit"},
        {"UINT64_MAX as text", "18446744073709551615", 15,
         "15 = remote value \"ads_countdown_time\" is not a 64-bit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Log::Capture log;
        GameSession session(Quiet());
        ASSERT_TRUE(session.ok());
        session.remoteConfig().SetActiveValues({{"ads_countdown_time", c.value}});
        session.Frame();
        EXPECT_EQ(GameController::Instance()->timeResetCountDownAds, c.coolDown);
        auto lines = log.lines();
        auto warning = std::find_if(lines.begin(), lines.end(), [](const engine::LogLine& l) {
            return l.text.rfind("15 = ", 0) == 0;
        });
        std::string said = warning == lines.end() ? "" : warning->text;
        // An empty expected prefix matches any text, so the next check is needed to prove that an
        // accepted value logs no refusal.
        EXPECT_EQ(said.rfind(c.warning, 0), 0u) << said;
        EXPECT_EQ(said.empty(), !*c.warning) << said;
        if (warning != lines.end()) {
            // A refused value is logged as an error, unlike a merely absent one, which gets an
            // information line with the same "15 = " start.
            EXPECT_EQ(warning->level, engine::LogLevel::Error);
        }
    }
}

}  // namespace
