// The events of a run: written to events.jsonl, and kept in memory only where a report needs them.
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/services/EventLog.h"
#include "tests/engine/platform/TestSupport.h"

namespace {

using engine::EventLog;

int Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    // Counts successful reads, so a last line without a line break still counts, and a file that
    // can't be opened gives 0.
    int n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
}

TEST(EventLogTest, KeepsEventsForTheReportAsWritten) {
    TempDir dir;
    EventLog log(dir.path());
    log.LogEvent("start_level_1");
    // The byte 0xFF can't occur in UTF-8, so the log has to replace it with U+FFFD, the three
    // bytes EF BF BD expected below. The kept event has the replaced text as well as the file.
    log.LogEvent("bad\xff name");
    engine::AttributionEvent won("lvlup1");
    won.AddCallbackParameter("level", "1");
    log.TrackEvent(won);
    auto events = log.events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], (nlohmann::json{{"service", "analytics"}, {"event", "start_level_1"}}));
    EXPECT_EQ(events[1]["event"], "bad\xEF\xBF\xBD name");
    EXPECT_EQ(events[2]["callbackParameters"]["level"], "1");
    // The log is still open here, so the three lines must have reached the file without waiting
    // for its destructor.
    EXPECT_EQ(Lines(dir.path() / "events.jsonl"), 3);
    log.Clear();
    EXPECT_TRUE(log.events().empty());
}

// The level's end events are written by hand: the lines must be the ones a JSON dump writes.
TEST(EventLogTest, LinesWrittenByHandAreTheDumpsOfTheEvents) {
    TempDir dir;
    EventLog log(dir.path());
    const std::string names[] = {"win_level_3", "", "quote \" and \\ slash", "tab\tnew\nline",
                                 "bad\xff byte", "caf\xc3\xa9", "del\x7f"};
    // Indent -1 puts the whole dump on one line. The replace handler is needed for the 0xFF name:
    // the default strict handler would throw instead of writing U+FFFD.
    auto dumped = [](const nlohmann::json& j) {
        return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    std::vector<std::string> expected;
    for (const std::string& name : names) {
        log.LogEvent(name);
        expected.push_back(dumped({{"service", "analytics"}, {"event", name}}));
        engine::AttributionEvent event(name);
        event.AddCallbackParameter("level", name);
        event.AddCallbackParameter("a", "first");
        event.AddCallbackParameter("a", "second");  // the later value stays
        log.TrackEvent(event);
        // A JSON object keeps its keys sorted, whatever order they are listed in here. The written
        // line must therefore run callbackParameters, kind, service, token, and inside the
        // parameters "a" comes before "level", although "level" was added first.
        expected.push_back(dumped({{"service", "attribution"},
                                   {"kind", "event"},
                                   {"token", name},
                                   {"callbackParameters", {{"level", name}, {"a", "second"}}}}));
    }
    // These are the numbers whose text is easy to get wrong: 3.0 keeps its ".0" in a dump, 1e-7
    // comes out in exponent form, and NaN and infinity, which JSON can't express, become null.
    const double amounts[] = {0.0, 0.00042, 1e-7, 123456.789, 3.0, -0.5,
                              std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity()};
    // There are eight amounts and seven names, so the modulo brings the last amount back to the
    // first name. Even rounds also use the name as the currency, which puts the characters that
    // need escaping through that field too.
    for (size_t i = 0; i < std::size(amounts); ++i) {
        const std::string& text = names[i % std::size(names)];
        log.TrackAdRevenue({text, amounts[i], i % 2 ? "USD" : text});
        expected.push_back(dumped({{"service", "attribution"},
                                   {"kind", "adRevenue"},
                                   {"source", text},
                                   {"amount", amounts[i]},
                                   {"currency", i % 2 ? "USD" : text}}));
    }
    // An event without parameters still writes the key, with an empty object. The expected value
    // spells out object() because empty braces would make a JSON null.
    engine::AttributionEvent bare("tok");
    log.TrackEvent(bare);
    expected.push_back(dumped({{"service", "attribution"},
                               {"kind", "event"},
                               {"token", "tok"},
                               {"callbackParameters", nlohmann::json::object()}}));
    std::ifstream in(dir.path() / "events.jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Compares raw text in order, not parsed JSON, so key order, escapes and number format all
    // count. The line break in the fourth name must be escaped, or its events would each spread
    // over two lines.
    EXPECT_EQ(lines, expected);
}

// The window's log: however many events, nothing stays in memory; the file has them all.
TEST(EventLogTest, LogThatKeepsNothingOnlyWritesTheFile) {
    TempDir dir;
    EventLog log(dir.path(), /*keepInMemory=*/false);
    for (int i = 0; i < 5000; ++i) log.LogEvent("win_level_" + std::to_string(i));
    EXPECT_TRUE(log.events().empty());
    // The count is read while the log is still alive, so keeping nothing in memory must not mean
    // that lines wait to be written.
    EXPECT_EQ(Lines(dir.path() / "events.jsonl"), 5000);
}

}  // namespace
