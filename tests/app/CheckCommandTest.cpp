// inkguard check proves the shipped levels fair and names what is wrong with an unfair one: a
// missing or look-alike second solution, a level any line wins, a character the narrowest screen
// does not show, a win with the character to protect off the screen.
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>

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

TEST(CheckCommand, ShippedLevelsMeetEveryRule) {
    Outcome r = Execute("check --json");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    json report = json::parse(r.out);
    EXPECT_TRUE(report["ok"].get<bool>());
    ASSERT_FALSE(report["levels"].empty());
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
        EXPECT_TRUE(level["faults"].empty()) << level["faults"].dump();
    }
    EXPECT_EQ(report["plays"].get<size_t>(), 29 * report["levels"].size());
}

// A change to a copy of the content and the fault the check must then find in level 1.
struct UnfairCase {
    const char* name;
    std::function<void(const fs::path& content)> spoil;
    const char* fault;  // a part of one of level 1's faults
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
    Outcome r = Execute("check --level 1 --json --content " + (dir / "content").string());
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
    {"AnyLineWins",  // nothing falls on the little one any more
     [](const fs::path& c) {
         json level = ReadJson(c / "levels/001.json");
         for (const char* spike : {"Spike1", "Spike2", "Spike3"})
             Child(level, spike)["active"] = false;
         WriteJson(c / "levels/001.json", level);
     },
     "a flat stroke in an empty corner wins"},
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

}  // namespace
