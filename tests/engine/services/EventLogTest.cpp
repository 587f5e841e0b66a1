// The events of a run: written to events.jsonl, and kept in memory only where a report needs them.
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/services/EventLog.h"
#include "tests/engine/platform/TestSupport.h"

namespace {

using engine::EventLog;

int Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    int n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
}

TEST(EventLogTest, KeepsEventsForTheReportAsWritten) {
    TempDir dir;
    EventLog log(dir.path());
    log.LogEvent("start_level_1");
    log.LogEvent("bad\xff name");
    engine::AttributionEvent won("lvlup1");
    won.AddCallbackParameter("level", "1");
    log.TrackEvent(won);
    auto events = log.events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], (nlohmann::json{{"service", "analytics"}, {"event", "start_level_1"}}));
    EXPECT_EQ(events[1]["event"], "bad\xEF\xBF\xBD name");
    EXPECT_EQ(events[2]["callbackParameters"]["level"], "1");
    EXPECT_EQ(Lines(dir.path() / "events.jsonl"), 3);
    log.Clear();
    EXPECT_TRUE(log.events().empty());
}

// The window's log: however many events, nothing stays in memory; the file has them all.
TEST(EventLogTest, LogThatKeepsNothingOnlyWritesTheFile) {
    TempDir dir;
    EventLog log(dir.path(), /*keepInMemory=*/false);
    for (int i = 0; i < 5000; ++i) log.LogEvent("win_level_" + std::to_string(i));
    EXPECT_TRUE(log.events().empty());
    EXPECT_EQ(Lines(dir.path() / "events.jsonl"), 5000);
}

}  // namespace
