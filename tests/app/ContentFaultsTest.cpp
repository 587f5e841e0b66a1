// Whatever a content author or a script writer gets wrong, the executable answers with one line
// that names the file and what was wrong, exits 2, and never aborts.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/app/Executable.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Binary mode hands the bytes back unchanged. A file that cannot be opened reads as an empty text,
// which then fails the search in Replace or the parse in Set.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces whatever the file held. The temporary stream closes at the end of the statement, so the
// bytes are on file before the executable is started.
void WriteText(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// Deep(2, "4") gives [[4]]; an empty leaf still gives valid JSON, [[]]. The count must not be
// negative, as the cast would turn it into a huge length.
std::string Deep(int levels, const std::string& leaf) {
    return std::string(static_cast<size_t>(levels), '[') + leaf +
           std::string(static_cast<size_t>(levels), ']');
}

// Replaces the first `from` in a content file with `to` (so that the bytes can be anything).
std::function<void(const fs::path&)> Replace(std::string file, std::string from, std::string to) {
    // Captures by value, because the returned function runs inside the test, long after the
    // arguments of this call are gone.
    return [=](const fs::path& content) {
        std::string text = ReadText(content / file);
        size_t at = text.find(from);
        // Fails the case when the shipped content no longer holds the text to replace. The
        // assertion leaves only this lambda, so the test still goes on to run the executable on
        // the unchanged copy.
        ASSERT_NE(at, std::string::npos) << from << " not in " << file;
        WriteText(content / file, text.replace(at, from.size(), to));
    };
}

// Sets one value of a content JSON file.
std::function<void(const fs::path&)> Set(std::string file, std::string pointer, json value) {
    return [=](const fs::path& content) {
        json j = json::parse(ReadText(content / file));
        // A pointer to a missing object key adds that key instead of failing, so a path that no
        // longer matches the content shows up only through the expected message. The result is
        // always valid JSON; a number such as 1e400 or a broken bracket has to go through Replace.
        j[json::json_pointer(pointer)] = value;
        WriteText(content / file, j.dump(1));
    };
}

std::string Repeated(int times, const std::string& text) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// A script of `count` copies of one step.
std::string ScriptOf(int count, const std::string& step) {
    // Every copy brings its own comma and the last one is dropped, since JSON allows none before
    // the bracket: two copies of {} give [{},{}]. The count must be at least 1, or there is no
    // character to remove.
    std::string steps = Repeated(count, step + ",");
    steps.pop_back();
    return "{\"steps\": [" + steps + "]}";
}

// One mistake, made either in the content copy or in the script, with the other side left valid so
// that the message can only come from the mistake.
struct Fault {
    const char* name;
    // Null when the mistake is in the script.
    std::function<void(const fs::path&)> spoil;  // changes the content copy
    json steps;                                  // the script's steps
    // Needed for scripts that a json value cannot express, such as one with 1e400; steps is then
    // ignored.
    std::string scriptText;                      // when set, the script file's bytes instead
    const char* expected;                        // in the one line on stderr
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in place of the raw
// bytes of the struct.
void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

const json kPlay = json::array({{{"wait", 0.1}}});

class ContentFaultsTest : public ::testing::TestWithParam<Fault> {
protected:
    // Each case gets its own copy of the content, so spoiling it touches neither the source tree
    // nor another case.
    void SetUp() override {
        dir = MakeScratchDir();
        fs::copy(fs::path(INKGUARD_SOURCE_DIR) / "content", dir / "content",
                 fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_P(ContentFaultsTest, OneLineNamingTheFileAndExitTwo) {
    const Fault& f = GetParam();
    if (f.spoil) f.spoil(dir / "content");
    fs::path script = dir / "script.json";
    WriteText(script, f.scriptText.empty() ? json{{"steps", f.steps}}.dump() : f.scriptText);
    Outcome r = Execute("--content " + (dir / "content").string() + " run " + script.string());
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.out, "");
    // Must come before the newline check: on an empty text, find gives npos and size() - 1 wraps
    // round to the same value, so that check would pass.
    ASSERT_FALSE(r.err.empty());
    // The first newline being the last character means exactly one finished line.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "more than one line: " << r.err;
    EXPECT_NE(r.err.find(f.expected), std::string::npos) << r.err;
    // Keeps the message from echoing the offending input, which in the deep cases runs to about
    // 200,000 characters.
    EXPECT_LT(r.err.size(), 400u) << r.err;
}

const std::string kHero = "children/1/components/";

// The two cap cases each trip one limit only: 10001 short steps take about 120,000 bytes, well
// under 1 MiB, while 100,000 points of 11 bytes make 1,100,000 bytes, over the limit of 1,048,576,
// in a single step. Case names become part of the test names, so they must be unique and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    App, ContentFaultsTest,
    ::testing::Values(
        Fault{"NumberBeyondDouble",
              Replace("levels/001.json", "\"maxTimeCount\": 4", "\"maxTimeCount\": 1e400"), kPlay,
              "", "levels/001.json: not valid JSON: number overflow"},
        Fault{"DeepValueInATemplate",
              Replace("levels/001.json", "\"maxTimeCount\": 4",
                      "\"maxTimeCount\": " + Deep(100000, "4")),
              kPlay, "", "levels/001.json: not valid JSON: nested deeper than"},
        Fault{"DeepValueInTheTexts",
              Replace("ui_text_data.json", "\"Safe and sound!\"", Deep(100000, "1")), kPlay, "",
              "ui_text_data.json: not valid JSON: nested deeper than"},
        Fault{"TextOfTheWrongType", Set("ui_text_data.json", "/2/ques_text", json::array({1})),
              kPlay, "", "ui_text_data.json: at /2/ques_text: expected a text"},
        Fault{"TextsNotAnObject", Replace("ui_text_data.json", "{", "[{"), kPlay, "",
              "ui_text_data.json: not valid JSON"},
        Fault{"SvgWidthNotANumber", Replace("sprites/hero.svg", "width=\"256\"", "width=\"wide\""),
              kPlay, "", "sprites/hero.svg: width \"wide\" is not a number of pixels"},
        Fault{"SvgWidthHuge", Replace("sprites/hero.svg", "width=\"256\"", "width=\"1e41\""), kPlay,
              "", "sprites/hero.svg: width 1e41 is beyond"},
        Fault{"GravityOfTheWrongType",
              Set("settings.json", "/physics/gravity", json::array({"down", 1})), kPlay, "",
              "settings.json: at /physics/gravity: expected [x, y]"},
        Fault{"LayerPairOfTheWrongType",
              Set("settings.json", "/physics/ignoreLayerPairs/0", json::array({8, "x"})), kPlay, "",
              "settings.json: at /physics/ignoreLayerPairs/0/1: expected a layer"},
        Fault{"TwoBillionParticles",
              Set("levels/001.json", "/children/2/components/0/count", 2000000000), kPlay, "",
              "levels/001.json: at /children/2/components/0/count: expected an integer from 0 "
              "to 1000"},
        Fault{"NegativeMass", Set("levels/001.json", "/" + kHero + "0/mass", -1), kPlay, "",
              "levels/001.json: at /children/1/components/0/mass: expected a number above 0"},
        Fault{"ZeroSize", Set("levels/001.json", "/children/0/components/0/size", json{0, 4}),
              kPlay, "", "at /children/0/components/0/size: expected [x, y] with each"},
        Fault{"LevelTypeOutOfRange", Set("levels/001.json", "/components/0/thisLevelType", 9),
              kPlay, "", "at /components/0/thisLevelType: expected one of"},
        Fault{"StrokeSpaceNotAText", nullptr,
              json::array({{{"stroke", {{"space", 5}, {"points", {{0, 0}, {1, 1}}}}}}}), "",
              "script.json: at /steps/0/stroke/space: expected \"world\" or \"screen\""},
        Fault{"StrokeFarAway", nullptr,
              json::array({{{"stroke", {{"points", {{1e300, 0}, {1, 1}}}}}}}), "",
              "script.json: at /steps/0/stroke/points/0: expected [x, y]"},
        Fault{"WaitForever", nullptr, json::array({{{"wait", 1e300}}}), "",
              "script.json: at /steps/0/wait: expected seconds from 0 to 3600"},
        Fault{"UnknownStep", nullptr, json::array({{{"jump", 1}}}), "",
              "script.json: at /steps/0: expected one of"},
        Fault{"FailedLoadOfNoFormat", nullptr, json::array({{{"failLoad", 5}}}), "",
              "script.json: at /steps/0/failLoad: expected a format"},
        Fault{"ThrottleNotInSeconds", nullptr, json(),
              R"({"remoteConfig": {"fetch": "success", "throttleSeconds": "soon"}, "steps": []})",
              "script.json: at /remoteConfig/throttleSeconds: expected whole seconds"},
        Fault{"DeepScript", nullptr, json(), "{\"steps\": " + Deep(100000, "") + "}",
              "script.json: not valid JSON: nested deeper than"},
        Fault{"ScriptNumberBeyondDouble", nullptr, json(), "{\"steps\": [{\"wait\": 1e400}]}",
              "script.json: not valid JSON: number overflow"},
        // What a run keeps grows with its steps: a script holds so many, in so many bytes.
        Fault{"StepsPastTheCap", nullptr, json::array(), ScriptOf(10001, "{\"wait\": 0}"),
              "script.json: 10001 steps, more than a script holds (at most 10000)"},
        Fault{"BytesPastTheCap", nullptr, json::array(),
              ScriptOf(1, "{\"stroke\": {\"points\": [" + Repeated(100000, "[1.5, 2.5],") +
                              "[0, 0]]}}"),
              "script.json: larger than 1 MiB, more than a script holds"}),
    [](const ::testing::TestParamInfo<Fault>& info) { return info.param.name; });

// A log line with bytes that are not UTF-8 (here from the name of the data directory) reaches
// the report as replacement characters instead of aborting it.
TEST(ContentFaultsReportTest, LogLinesThatAreNotUtf8StillMakeAReport) {
    fs::path dir = MakeScratchDir();
    // The bytes 0xFF and 0xFE occur nowhere in valid UTF-8.
    fs::path data = dir / "data\xff\xfe";
    fs::create_directories(data / "prefs.sqlite3");  // in the way: its path goes into the report
    WriteText(dir / "script.json", json{{"steps", kPlay}}.dump());
    Outcome r =
        Execute("run " + (dir / "script.json").string() + " --data-dir '" + data.string() + "'");
    // Cleans up before the first assertion that could end the test early.
    fs::remove_all(dir);
    ASSERT_EQ(r.status, 3) << r.err;  // not saved
    // The parser itself rejects strings that are not UTF-8, so a raw byte left in the report would
    // already fail here.
    json report = json::parse(r.out);
    // EF BF BD is U+FFFD in UTF-8, once for each of the two bad bytes.
    EXPECT_NE(report["persistenceError"].get<std::string>().find("data\xEF\xBF\xBD\xEF\xBF\xBD"),
              std::string::npos);
}

}  // namespace
