// Sharing levels of one's own from the command line: a good file is imported and proven, a bad
// one gives its one-line message and changes nothing, and a level that fails "Prove" is kept
// as a draft that does not play.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/app/Executable.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return json::parse(in);
}

// Shipped level 3 (roll to the flag) with its two solutions and its question, as the editor
// shares a copy of it.
json SharedLevel() {
    fs::path content = INKGUARD_CONTENT_DIR;
    json level = ReadJson(content / "levels/003.json");
    level["components"][0]["questionStr"] =
        ReadJson(content / "ui_text_data.json")["3"]["ques_text"];
    return {{"inkguardLevel", 1},
            {"name", "Roll to the flag"},
            {"template", level},
            {"solutions", json::array({ReadJson(content / "solutions/003.json"),
                                       ReadJson(content / "solutions/003-b.json")})}};
}

class LevelCommands : public ::testing::Test {
protected:
    void SetUp() override { dir = MakeScratchDir(); }
    void TearDown() override { fs::remove_all(dir); }
    fs::path Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return dir / name;
    }
    std::string DataDir() const { return " --data-dir " + (dir / "data").string(); }
    fs::path dir;
};

TEST_F(LevelCommands, ImportProvesAndExportGivesTheSameLevelBack) {
    fs::path file = Write("shared.json", SharedLevel().dump());
    Outcome r = Execute("import " + file.string() + DataDir());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("proven"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(dir / "data/levels/Roll_to_the_flag.proof.json"));

    r = Execute("export 1 --out " + (dir / "back.json").string() + DataDir());
    ASSERT_EQ(r.status, 0) << r.err;
    json back = ReadJson(dir / "back.json");
    EXPECT_EQ(back["template"], SharedLevel()["template"]);
    EXPECT_EQ(back["solutions"].size(), 2u);

    r = Execute("check --dir " + (dir / "data/levels").string());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("all proven"), std::string::npos) << r.out;
}

TEST_F(LevelCommands, ALevelThatFailsProveIsADraftAndDoesNotPlay) {
    json level = SharedLevel();
    // A line far from everything: the character never reaches the flag.
    level["solutions"] = json::array({{{"space", "world"}, {"points", {{-18, 20}, {-16, 20}}}}});
    fs::path file = Write("unfair.json", level.dump());
    Outcome r = Execute("import " + file.string() + DataDir());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("as a draft (solution 1 wins"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(dir / "data/levels/Roll_to_the_flag.json"));
    EXPECT_FALSE(fs::exists(dir / "data/levels/Roll_to_the_flag.proof.json"));

    r = Execute("export 1 --out " + (dir / "x.json").string() + DataDir());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("no level 1 in My levels (0 levels)"), std::string::npos) << r.err;
    r = Execute("check --dir " + (dir / "data/levels").string());
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("FAIL"), std::string::npos) << r.out;
}

struct BadFile {
    std::string name;
    std::function<std::string()> text;
    std::string message;
};

void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

class BadImport : public LevelCommands, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadImport, GivesItsMessageAndChangesNothing) {
    fs::path file = Write("bad.json", GetParam().text());
    Outcome r = Execute("import " + file.string() + DataDir());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("inkguard import: bad.json: " + GetParam().message), std::string::npos)
        << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_FALSE(fs::exists(dir / "data/levels"));
}

json With(const std::function<void(json&)>& change) {
    json j = SharedLevel();
    change(j);
    return j;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadImport,
    ::testing::Values(
        BadFile{"NotJson", [] { return std::string("{\"inkguardLevel\": "); }, "not valid JSON"},
        BadFile{"NotALevelFile", [] { return std::string("{\"levels\": []}"); },
                "at /inkguardLevel: expected 1"},
        BadFile{"UnknownKey",
                [] { return With([](json& j) { j["path"] = "/etc/passwd"; }).dump(); },
                "at /path: unknown key"},
        BadFile{"NameOfOnlyPathCharacters",
                [] { return With([](json& j) { j["name"] = "../../.."; }).dump(); },
                "at /name: expected letters"},
        BadFile{"FieldOfTheWrongKind",
                [] {
                    return With([](json& j) {
                               // level 3's hero
                               j["template"]["children"][4]["components"][1]["radius"] = "big";
                           })
                        .dump();
                },
                "levels/Roll_to_the_flag.json: at /children/4/components/1/radius: expected a "
                "number, got \"big\""},
        BadFile{"NestedTemplate",
                [] {
                    return With([](json& j) {
                               j["template"]["children"].push_back(
                                   {{"template", "../../prefs.sqlite3"}});
                           })
                        .dump();
                },
                "at /template: a level of your own holds its objects"},
        BadFile{"SpriteOutsideTheContent",
                [] {
                    return With([](json& j) {
                               j["template"]["children"][0]["components"][1]["sprite"] =
                                   "../../../etc/hostname";
                           })
                        .dump();
                },
                "levels/Roll_to_the_flag.json: at /children/0/components/1/sprite: expected an "
                "existing sprite"},
        BadFile{"BadSolution",
                [] {
                    return With([](json& j) { j["solutions"][0]["points"] = {{1, 2, 3}}; }).dump();
                },
                "at /solutions/0/points: each point is [x, y]"},
        // Whatever a shared file holds, a line, never a crash.
        BadFile{"ValueNestedDeep",
                [] {
                    std::string deep = std::string(100000, '[') + std::string(100000, ']');
                    std::string text = SharedLevel().dump();
                    return text.replace(text.find("\"template\":"), 11,
                                        "\"template\":" + deep + ",\"x\":");
                },
                "not valid JSON: nested deeper than 128 levels"},
        BadFile{"VersionAsText",
                [] { return With([](json& j) { j["inkguardLevel"] = "1"; }).dump(); },
                "at /inkguardLevel: expected 1"},
        BadFile{"StrokeSpaceNotAText",
                [] { return With([](json& j) { j["solutions"][0]["space"] = 5; }).dump(); },
                "at /solutions/0: expected {\"space\": \"world\""}),
    [](const auto& info) { return info.param.name; });

}  // namespace
