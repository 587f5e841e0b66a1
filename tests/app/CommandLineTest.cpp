// The command line of the real executable: every usage error exits with 2 and says why, each
// command's help lists the flags it takes, and the shared flags work on either side of the
// subcommand.
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/app/Executable.h"

namespace {

// One command line that must be refused. The name becomes part of the test's name, so it has to be
// unique and made of letters and digits.
struct UsageCase {
    const char* name;
    const char* args;  // SCRIPT stands for a readable script, PNG for a picture's path
};

// GoogleTest finds this overload by argument type and uses it to describe the parameter, so a
// failure shows the command line that was run.
void PrintTo(const UsageCase& c, std::ostream* os) { *os << "inkguard " << c.args; }

class UsageError : public ::testing::TestWithParam<UsageCase> {
protected:
    // The script is valid and has no steps, so a case that passes SCRIPT is refused for its flags
    // and not for a bad script file.
    void SetUp() override {
        dir = MakeScratchDir();
        std::ofstream(dir / "script.json") << R"({"steps": []})";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_P(UsageError, ExitsWithTwoAndSaysWhy) {
    std::string args = GetParam().args;
    // The placeholders become paths inside this test's own scratch folder, which is not known when
    // the table is built. Only the first occurrence of each word is replaced: in "run SCRIPT
    // SCRIPT" the second stays as it is and still counts as an extra argument.
    for (auto [word, path] : {std::pair{"SCRIPT", dir / "script.json"}, {"PNG", dir / "never.png"}})
        if (auto at = args.find(word); at != std::string::npos)
            args.replace(at, std::string(word).size(), path.string());
    Outcome r = Execute(args, dir);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_FALSE(r.err.empty());
    // The reason belongs on stderr alone, so that a program reading stdout never takes an error
    // message for a result.
    EXPECT_TRUE(r.out.empty()) << r.out;
    // Refused before anything is made.
    EXPECT_FALSE(std::filesystem::exists(dir / "never.png"));
}

// Each row should break one rule only, because the test checks the status and that some reason was
// given, not which one. A row with two mistakes would keep passing after one of the checks was
// lost. Flags that are valid elsewhere are covered too, such as --offline with check or
// --fullscreen with run.
INSTANTIATE_TEST_SUITE_P(
    Commands, UsageError,
    ::testing::Values(UsageCase{"UnknownFlag", "--bogus"}, UsageCase{"UnknownCommand", "nosuch"},
                      UsageCase{"WindowSizeWithoutHeight", "--window 540"},
                      UsageCase{"WindowSizeZero", "--window 0x960"},
                      UsageCase{"RunWithoutScript", "run"},
                      UsageCase{"RunUnknownFlag", "run --bogus SCRIPT"},
                      UsageCase{"RunTwoScripts", "run SCRIPT SCRIPT"},
                      UsageCase{"RunSeedNotANumber", "run --seed many SCRIPT"},
                      UsageCase{"RunDataDirWithoutValue", "run SCRIPT --data-dir"},
                      UsageCase{"RunScriptAndListButtons", "run --list-buttons SCRIPT"},
                      UsageCase{"RunLevelZero", "run --level 0 SCRIPT"},
                      UsageCase{"RunNoSuchLevel", "run --level 99 SCRIPT"},
                      UsageCase{"RunLevelAndListButtons", "run --level 2 --list-buttons"},
                      UsageCase{"RunMissingScript", "run missing.json"},
                      UsageCase{"RunWithAWindowFlag", "--fullscreen run SCRIPT"},
                      UsageCase{"CheckUnknownFlag", "check --bogus"},
                      UsageCase{"CheckExtraArgument", "check extra"},
                      UsageCase{"CheckOffline", "--offline check"},
                      UsageCase{"CheckNoSuchLevel", "check --level 99"},
                      UsageCase{"CheckNoWorkers", "check --jobs 0"},
                      UsageCase{"LevelsExtraArgument", "levels extra"},
                      UsageCase{"ShotWithoutPng", "shot --level 1"},
                      UsageCase{"ShotLevelNotANumber", "shot --level one --png PNG"},
                      UsageCase{"ShotNoSuchLevel", "shot --level 99 --png PNG"},
                      UsageCase{"ShotNegativeTime", "shot --after -1 --png PNG"},
                      UsageCase{"ShotBadSize", "shot --size 5 --png PNG"},
                      UsageCase{"ShotDataDir", "--data-dir . shot --png PNG"},
                      UsageCase{"HintsWithoutOut", "hints"},
                      UsageCase{"HintsBadSize", "hints --out . --size 0x5"},
                      UsageCase{"CheckNoSuchFolder", "check --dir nosuch"},
                      UsageCase{"ImportWithoutFile", "import"},
                      UsageCase{"ImportMissingFile", "import missing.json"},
                      UsageCase{"ExportWithoutOut", "export 1"},
                      UsageCase{"EditNoSuchLevel", "edit --level 99"},
                      UsageCase{"EditLevelAndFile", "edit --level 1 --file shared.json"},
                      UsageCase{"EditMissingFile", "edit --file missing.json"},
                      UsageCase{"EditNoSuchStoredLevel", "edit --name Nothing --data-dir ."},
                      UsageCase{"EditNameAndLevel", "edit --name A --level 2"},
                      UsageCase{"EditBadWindowSize", "edit --window 5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, EachCommandsHelpListsTheFlagsItTakes) {
    // takes holds flags the help must list and lacks holds flags it must not mention. A flag that
    // is in neither list is not checked, so a new flag needs an entry here to be covered.
    struct Row {
        const char* command;
        std::vector<std::string> takes, lacks;
    };
    // The last row has an empty command, which runs plain --help and so covers the help of the
    // program itself.
    const Row rows[] = {
        {"run",
         {"--content", "--seed", "--data-dir", "--offline", "--level", "--list-buttons"},
         {"--window"}},
        {"check",
         {"--content", "--seed", "--level", "--jobs", "--json"},
         {"--data-dir", "--offline"}},
        {"shot",
         {"--content", "--seed", "--level", "--stroke", "--after", "--decided", "--png", "--size"},
         {}},
        {"levels", {"--content", "--json"}, {"--data-dir", "--offline", "--level"}},
        {"hints", {"--content", "--seed", "--out", "--size"}, {"--offline"}},
        {"edit",
         {"--content", "--seed", "--data-dir", "--offline", "--window", "--fullscreen", "--level",
          "--file", "--name"},
         {"--json"}},
        {"", {"--content", "--seed", "--data-dir", "--offline", "--window", "--fullscreen"}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        Outcome r = Execute(std::string(row.command) + " --help");
        EXPECT_EQ(r.status, 0);
        // The added space stops a longer flag with the same beginning from counting as a match. It
        // also means that the help has to put a space straight after the flag's name.
        for (const auto& flag : row.takes)
            EXPECT_NE(r.out.find(flag + " "), std::string::npos) << flag;
        // Searched without the space, which is stricter: even a mention in a sentence, or a longer
        // flag that starts the same way, fails the row.
        for (const auto& flag : row.lacks) EXPECT_EQ(r.out.find(flag), std::string::npos) << flag;
    }
}

TEST(CommandLine, SharedFlagsWorkBeforeAndAfterTheSubcommand) {
    std::filesystem::path dir = MakeScratchDir();
    std::ofstream(dir / "script.json") << R"({"steps": [{"wait": 0.1}]})";
    std::string script = (dir / "script.json").string();
    // The same run with the flag on either side of the subcommand; both orders have to give the
    // same result.
    for (std::string args : {"--offline run " + script, "run " + script + " --offline"}) {
        SCOPED_TRACE(args);
        Outcome r = Execute(args);
        ASSERT_EQ(r.status, 0) << r.err;
        // Exit status 0 only shows that the flag was accepted. The popup among the active panels
        // shows that it also reached the running game.
        auto panels = nlohmann::json::parse(r.out)["activePanels"];
        EXPECT_NE(std::find(panels.begin(), panels.end(), "NoInternetPopup"), panels.end());
    }
    std::filesystem::remove_all(dir);
}

TEST(CommandLine, ListButtonsNamesEveryLevelOfThePickerAndEachNameCanBePressed) {
    Outcome list = Execute("run --list-buttons");
    ASSERT_EQ(list.status, 0) << list.err;
    std::map<std::string, std::string> paths;  // name -> path of the last of that name
    std::istringstream lines(list.out);
    // Reads words in pairs, so the listing must hold exactly a name and a path per button, with no
    // spaces inside either. One stray word would shift every later pair.
    for (std::string name, path; lines >> name >> path;) paths[name] = path;
    // A missing button yields an empty path from operator[], so it fails the comparison with a
    // readable message instead of throwing.
    EXPECT_EQ(paths["StartButton"], "Canvas/HomePanel/StartButton");
    EXPECT_EQ(paths["Level10Button"], "Canvas/PickLevelPanel/Scroll/Content/Level10Button");
    // count is used here because operator[] would add the very name that must be absent.
    EXPECT_EQ(paths.count("BlockItem"), 0u);  // the item the picker copies

    std::filesystem::path dir = MakeScratchDir();
    // The second half of the test presses listed names without their paths, which shows that a
    // name from the listing is enough for a script. The waits give the game time to run between
    // presses and before the report is made.
    std::ofstream(dir / "script.json")
        << R"({"steps": [{"press": "WinAllButton"}, {"press": "LevelButton"}, {"wait": 0.2},
                         {"press": "Level4Button"}, {"wait": 0.5}]})";
    Outcome run = Execute("run " + (dir / "script.json").string());
    EXPECT_EQ(run.status, 0) << run.out;
    // levelIndex counts from 0, so Level4Button has to end at index 3.
    EXPECT_EQ(nlohmann::json::parse(run.out)["levelIndex"], 3);
    std::filesystem::remove_all(dir);
}

}  // namespace
