// inkguard check proves the shipped levels fair and names what is wrong with an unfair one: a
// missing or look-alike second solution, a level any line or scribble wins, a character the
// narrowest screen does not show, a win with the character to protect off the screen, a goal
// bigger than its picture or drawn as the ground, a question that leaves out what the rule needs.
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <regex>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/app/Executable.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

json ReadJson(const fs::path& p) { return json::parse(std::ifstream(p)); }
void WriteJson(const fs::path& p, const json& j) { std::ofstream(p) << j.dump(1); }

json& Child(json& level, const std::string& name) {
    for (json& c : level["children"])
        if (c["name"] == name) return c;
    throw std::runtime_error("no child " + name);
}

// Every shipped level's solutions win, also wobbled and moved, and careless lines do not; the
// report gives each level's scribbles, finger's width, shapes, goals and win condition, and its
// verdict is its faults. (Whether every level meets the rules of people's lines is the
// inkguard_check test's to say.)
TEST(CheckCommand, ShippedLevelsReportEveryRule) {
    Outcome r = Execute("check --json");
    ASSERT_TRUE(r.status == 0 || r.status == 1) << r.out << r.err;
    json report = json::parse(r.out);
    ASSERT_FALSE(report["levels"].empty());
    bool allOk = true;
    size_t plays = 0;
    for (const json& level : report["levels"]) {
        SCOPED_TRACE("level " + level["level"].dump());
        ASSERT_EQ(level["solutions"].size(), 2u);
        for (const json& sol : level["solutions"]) {
            EXPECT_EQ(sol["result"], "win");
            EXPECT_GE(sol["jitterWins"].get<int>(), 8);
            EXPECT_EQ(sol["shiftWins"], 2);
        }
        EXPECT_GE(level["apart"].get<double>(), 2.0);
        for (const char* careless : {"tap", "corner", "noLine"}) EXPECT_NE(level[careless], "win");
        const json& scribbles = level["scribbles"];
        EXPECT_GE(scribbles["drops"].get<int>(), 100);
        EXPECT_LE(scribbles["drops"].get<int>(), 450);
        EXPECT_NEAR(scribbles["share"].get<double>(),
                    scribbles["wins"].get<double>() / scribbles["drops"].get<double>(), 0.001);
        EXPECT_EQ(level["finger"]["placements"], 15);
        ASSERT_EQ(level["shapes"].size(), 6u);
        int shapePlaces = 0;
        for (const json& shape : level["shapes"]) {
            EXPECT_GE(shape["places"].get<int>(), 10) << shape.dump();
            shapePlaces += shape["places"].get<int>();
        }
        EXPECT_FALSE(level["winCondition"].get<std::string>().empty());
        EXPECT_EQ(level["ok"].get<bool>(), level["faults"].empty()) << level["faults"].dump();
        allOk = allOk && level["ok"].get<bool>();
        // The fixed trials, the finger's width, and the scribbles and shapes the game took.
        EXPECT_GE(level["plays"].get<size_t>(),
                  29u + 15u + static_cast<size_t>(scribbles["drops"].get<int>() + shapePlaces));
        plays += level["plays"].get<size_t>();
    }
    EXPECT_EQ(report["ok"].get<bool>(), allOk);
    EXPECT_EQ(r.status, allOk ? 0 : 1);
    EXPECT_EQ(report["plays"].get<size_t>(), plays);
}

// A change to a copy of the content and the fault the check must then find in the level.
struct UnfairCase {
    const char* name;
    std::function<void(const fs::path& content)> spoil;
    const char* fault;  // a part of one of the level's faults
    int level = 1;
};

void PrintTo(const UnfairCase& c, std::ostream* os) { *os << c.name; }

class UnfairLevel : public ::testing::TestWithParam<UnfairCase> {
protected:
    void SetUp() override {
        dir = MakeScratchDir();
        fs::copy(fs::path(INKGUARD_CONTENT_DIR), dir / "content", fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_P(UnfairLevel, FailsAndSaysWhy) {
    GetParam().spoil(dir / "content");
    Outcome r = Execute("check --level " + std::to_string(GetParam().level) + " --json --content " +
                        (dir / "content").string());
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    json report = json::parse(r.out, nullptr, false);
    ASSERT_TRUE(report.is_object()) << r.out;
    EXPECT_FALSE(report["ok"].get<bool>());
    ASSERT_EQ(report["levels"].size(), 1u);
    const json& faults = report["levels"][0]["faults"];
    bool named = false;
    for (const json& f : faults)
        named = named || f.get<std::string>().find(GetParam().fault) != std::string::npos;
    EXPECT_TRUE(named) << "no fault mentions \"" << GetParam().fault << "\": " << faults.dump();
}

// Level NNN as it shipped before the levels were reworked (its template and two solutions, kept
// in tests/fixtures/checker) in place of the live one.
void PutBack(const fs::path& content, const std::string& nnn) {
    const fs::path kept = fs::path(INKGUARD_TEST_FIXTURES) / "checker";
    for (const std::string& file :
         {"levels/" + nnn + ".json", "solutions/" + nnn + ".json", "solutions/" + nnn + "-b.json"})
        fs::copy_file(kept / file, content / file, fs::copy_options::overwrite_existing);
}

void SpikesOff(const fs::path& c) {
    json level = ReadJson(c / "levels/001.json");
    for (const char* spike : {"Spike1", "Spike2", "Spike3"}) Child(level, spike)["active"] = false;
    WriteJson(c / "levels/001.json", level);
}

const UnfairCase kUnfair[] = {
    {"SecondSolutionMissing", [](const fs::path& c) { fs::remove(c / "solutions/001-b.json"); },
     "solutions/001-b.json: no such content file"},
    {"SolutionsAlike",
     [](const fs::path& c) {
         json s = ReadJson(c / "solutions/001.json");
         for (json& p : s["points"]) p[1] = p[1].get<double>() + 0.4;
         WriteJson(c / "solutions/001-b.json", s);
     },
     "the two solutions lie 0.4 apart"},
    {"AnyLineWins", SpikesOff,  // nothing falls on the little one any more
     "a flat stroke in an empty corner wins"},
    {"AnyScribbleWins", SpikesOff, "drops (100.0 %, at most 10 %)"},  // every drop wins
    {"LumpInFrontWedgesTheCart",  // level 21 as it was: a third of scribbles win
     [](const fs::path& c) { PutBack(c, "021"); }, "scribbles win", 21},
    {"GoalLargerThanItsPicture",  // the flag's pole, 2 by 6, grown past its 5 by 6 picture
     [](const fs::path& c) {
         json level = ReadJson(c / "levels/003.json");
         Child(level, "Goal")["components"][0]["size"] = {9, 9};
         WriteJson(c / "levels/003.json", level);
     },
     "the goal Goal reaches 2.0 beyond its picture (goal_flag.svg)", 3},
    {"GoalIsTheGroundUnderTheFlag",  // level 28 as it was: the platform block is the goal
     [](const fs::path& c) { PutBack(c, "028"); },
     "the goal Goal is drawn as ground.svg, not as a goal", 28},
    {"QuestionLeavesOutTheMonster",
     [](const fs::path& c) {
         json texts = ReadJson(c / "ui_text_data.json");
         texts["2"]["ques_text"] = "Draw a line to keep him company!";
         WriteJson(c / "ui_text_data.json", texts);
     },
     "the question does not say that the monster dies", 2},
    {"HeroHalfOffScreen",
     [](const fs::path& c) {
         json level = ReadJson(c / "levels/001.json");
         Child(level, "Hero")["position"] = {-18.5, -18.4};
         WriteJson(c / "levels/001.json", level);
     },
     "not wholly on the narrowest screen at the start: Hero"},
    {"WonWithTheHeroFallenOffScreen",  // no ground: the rule counts a hero far below as alive
     [](const fs::path& c) {
         json level = ReadJson(c / "levels/001.json");
         Child(level, "Ground")["active"] = false;
         WriteJson(c / "levels/001.json", level);
     },
     "solutions/001.json does not win (offscreen)"},
};

INSTANTIATE_TEST_SUITE_P(Check, UnfairLevel, ::testing::ValuesIn(kUnfair),
                         [](const auto& info) { return std::string(info.param.name); });

// A level excepted from a rule on purpose says why in "_checkExceptions", and the table prints the
// exception beside the rule's figure; the level's other faults stand.
TEST_F(UnfairLevel, AnExceptionIsPrintedNotSkipped) {
    const fs::path content = dir / "content";
    SpikesOff(content);
    json level = ReadJson(content / "levels/001.json");
    level["_checkExceptions"] = {{"scribbles", "nothing falls here: any line is meant to win"}};
    WriteJson(content / "levels/001.json", level);
    Outcome r = Execute("check --level 1 --content " + content.string());
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("level 1: excepted from the scribbles rule: nothing falls here: any line "
                         "is meant to win"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("level 1: a flat stroke in an empty corner wins"), std::string::npos);
    EXPECT_EQ(r.out.find("scribbles win"), std::string::npos) << r.out;
    EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(\b100\.0% of \d+\* )")))
        << "the share, marked excepted";
}

// The same drops, offsets and shapes on every run, however many workers share them.
TEST_F(UnfairLevel, PeoplesLinesComeOutTheSameOnEveryRun) {
    const fs::path content = dir / "content";
    PutBack(content, "021");
    auto row = [&](const char* jobs) {
        Outcome r = Execute("check --level 21 --json --jobs " + std::string(jobs) + " --content " +
                            content.string());
        json report = json::parse(r.out, nullptr, false);
        return report.is_object() ? report["levels"][0] : json();
    };
    json once = row("1"), again = row("3");
    ASSERT_TRUE(once.is_object());
    EXPECT_GT(once["scribbles"]["wins"].get<int>(), 0);
    EXPECT_EQ(once, again);
}

}  // namespace
