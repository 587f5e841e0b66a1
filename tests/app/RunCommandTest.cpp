// End to end: the real executable plays level 1 from the home screen through the win and the
// next button, headless, and its report and stored progress say so.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/platform/Prefs.h"
#include "tests/app/Executable.h"

namespace {

class RunCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("inkguard-run-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Plays level 1 from the home screen to its win panel, then (with `next`) on to level 2.
    static nlohmann::json WinLevelOne(bool next) {
        nlohmann::json steps = {
            {{"press", "StartButton"}}, {{"wait", 0.5}}, {{"solution", 1}}, {{"wait", 5.5}}};
        if (next) {
            steps.push_back({{"press", "NextButton"}});
            steps.push_back({{"wait", 0.5}});
        }
        return steps;
    }
    std::filesystem::path Script(const nlohmann::json& steps) {
        auto p = dir / "script.json";
        std::ofstream(p) << nlohmann::json{{"steps", steps}}.dump();
        return p;
    }
    std::filesystem::path dir;
};

bool HasLine(const nlohmann::json& report, const std::string& text) {
    for (auto& l : report["log"])
        if (l["text"] == text) return true;
    return false;
}

TEST_F(RunCommandTest, FirstLevelFromHomeThroughWinAndNext) {
    auto script = Script(WinLevelOne(/*next=*/true));
    Outcome r = Execute("run " + script.string() + " --data-dir " + (dir / "data").string());
    ASSERT_EQ(r.status, 0) << r.out;
    auto report = nlohmann::json::parse(r.out);
    EXPECT_EQ(report["prefs"]["level"], 1);
    EXPECT_EQ(report["prefs"]["count_lv_unlock"], 1);
    EXPECT_EQ(report["levelIndex"], 1);
    ASSERT_EQ(report["attempts"].size(), 1u);
    EXPECT_EQ(report["attempts"][0]["level"], 1);
    EXPECT_EQ(report["attempts"][0]["result"], "win");
    EXPECT_EQ(report["attempts"][0]["decidedBy"], "countdown");
    for (const char* line :
         {"start_level_ : 1", "win_level_: 1", "Attribution: level achieved event sent, level 1",
          "next_level_2", "start_level_ : 2"})
        EXPECT_TRUE(HasLine(report, line)) << line;
    auto panels = report["activePanels"];
    EXPECT_NE(std::find(panels.begin(), panels.end(), "MainPanel"), panels.end());
    EXPECT_EQ(std::find(panels.begin(), panels.end(), "WinPanel"), panels.end());

    // The progress is on disk, where the next launch finds it.
    auto prefs = engine::Prefs::Open(dir / "data" / "prefs.sqlite3");
    EXPECT_EQ(prefs->GetInt("level"), 1);
    EXPECT_EQ(prefs->GetInt("count_lv_unlock"), 1);
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "events.jsonl"));
    EXPECT_EQ(report["persistence"], "saved");
}

// A data dir that cannot be written (here: below a plain file, which stops even root) plays on
// in memory, but the run never ends as if the progress had been kept.
TEST_F(RunCommandTest, UnwritableDataDirIsReportedNotClaimedAsSaved) {
    std::ofstream(dir / "plain-file") << "not a folder";
    const auto data = dir / "plain-file" / "data";
    auto script = Script({{{"press", "StartButton"}}, {{"wait", 0.5}}});
    Outcome r = Execute("run " + script.string() + " --data-dir " + data.string());
    EXPECT_EQ(r.status, 3);
    auto report = nlohmann::json::parse(r.out);
    EXPECT_EQ(report["persistence"], "not saved");
    EXPECT_NE(report["persistenceError"].get<std::string>().find(data.string()), std::string::npos)
        << report["persistenceError"];
    EXPECT_TRUE(report["steps"][0]["ok"].get<bool>());  // the game itself went on

    std::istringstream err(r.err);
    std::vector<std::string> lines;
    for (std::string line; std::getline(err, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("progress was not saved in " + data.string()), std::string::npos)
        << lines[0];
}

// A second copy of the game on a data directory that another one has open plays on without
// saving, and says so; the first copy's progress is what stays.
TEST_F(RunCommandTest, ASecondCopyOnTheSameDataDirSavesNothingAndSaysSo) {
    const std::string data = " --data-dir " + (dir / "data").string();
    auto won = Script(WinLevelOne(/*next=*/true));
    {
        // This test's process is the first copy: it has the store open.
        std::filesystem::create_directories(dir / "data");
        std::shared_ptr<void> first = engine::Prefs::Claim(dir / "data" / "prefs.sqlite3");
        ASSERT_NE(first, nullptr);
        Outcome second = Execute("run " + won.string() + data);
        EXPECT_EQ(second.status, 3) << second.err;
        auto report = nlohmann::json::parse(second.out);
        EXPECT_EQ(report["persistence"], "not saved");
        EXPECT_EQ(report["levelIndex"], 1) << "the game itself went on";
        EXPECT_NE(second.err.find("another copy of the game has " +
                                  (dir / "data" / "prefs.sqlite3").string() + " open"),
                  std::string::npos)
            << second.err;
    }
    auto play = Script({{{"press", "StartButton"}}, {{"wait", 0.5}}});
    Outcome later = Execute("run " + play.string() + data);
    EXPECT_EQ(later.status, 0) << later.err;
    EXPECT_EQ(nlohmann::json::parse(later.out)["levelIndex"], 0) << "the win was not kept";
}

// The player wins level 1 and closes the game on the win panel; the next launch plays level 2.
TEST_F(RunCommandTest, WinKeptWhenTheGameClosesOnTheWinPanel) {
    const std::string data = " --data-dir " + (dir / "data").string();
    auto won = Script(WinLevelOne(/*next=*/false));
    Outcome first = Execute("run " + won.string() + data);
    ASSERT_EQ(first.status, 0) << first.out;
    auto panels = nlohmann::json::parse(first.out)["activePanels"];
    ASSERT_NE(std::find(panels.begin(), panels.end(), "WinPanel"), panels.end());

    auto play = Script({{{"press", "StartButton"}}, {{"wait", 0.5}}});
    Outcome second = Execute("run " + play.string() + data);
    ASSERT_EQ(second.status, 0) << second.out;
    auto report = nlohmann::json::parse(second.out);
    EXPECT_EQ(report["levelIndex"], 1);
    EXPECT_EQ(report["prefs"]["count_lv_unlock"], 1);
    EXPECT_TRUE(HasLine(report, "start_level_ : 2"));
}

// A folder where the store should be: left alone, said once, and the run plays on in memory
// (the win and the next level stored there for the rest of the run).
TEST_F(RunCommandTest, FolderInThePlaceOfTheStoreIsLeftAloneAndPlayGoesOn) {
    std::filesystem::create_directories(dir / "data" / "prefs.sqlite3");
    auto script = Script(WinLevelOne(/*next=*/true));
    Outcome r = Execute("run " + script.string() + " --data-dir " + (dir / "data").string());
    EXPECT_EQ(r.status, 3) << r.out << r.err;
    auto report = nlohmann::json::parse(r.out);
    EXPECT_EQ(report["persistence"], "not saved");
    EXPECT_NE(report["persistenceError"].get<std::string>().find("is not a file"),
              std::string::npos)
        << report["persistenceError"];
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(report["levelIndex"], 1);
    EXPECT_EQ(report["prefs"]["level"], 1);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "data" / "prefs.sqlite3"));
}

// Every file below a folder with its size and a hash of its bytes: what a command changed there.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    if (!std::filesystem::exists(dir)) return files;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        std::ifstream in(e.path(), std::ios::binary);
        std::string bytes(std::istreambuf_iterator<char>(in), {});
        files[std::filesystem::relative(e.path(), dir).string()] =
            e.is_regular_file() ? std::to_string(bytes.size()) + " bytes, hash " +
                                      std::to_string(std::hash<std::string>{}(bytes))
                                : "folder";
    }
    return files;
}

// A start level the game does not have is refused before anything is touched: no data dir made,
// a store already there left byte for byte as it was.
TEST_F(RunCommandTest, RefusedStartLevelChangesNothingInTheDataDir) {
    auto script = Script({{{"wait", 0.1}}});
    const auto data = dir / "data";
    Outcome played = Execute("run " + script.string() + " --level 5 --data-dir " + data.string());
    ASSERT_EQ(played.status, 0) << played.err;
    // The scene lists the levels: one past the last of them, and far past it.
    std::ifstream sceneFile(std::filesystem::path(INKGUARD_CONTENT_DIR) / "scene.json");
    const std::string scene((std::istreambuf_iterator<char>(sceneFile)), {});
    int count = 0;
    for (size_t at = 0; (at = scene.find("\"levels/", at)) != std::string::npos; ++at) ++count;
    ASSERT_GT(count, 0);
    const std::string pastTheLast = std::to_string(count + 1);
    for (const std::string& level : {pastTheLast, std::string("99"), std::string("2147483647")}) {
        SCOPED_TRACE(level);
        for (bool stored : {false, true}) {
            if (!stored) std::filesystem::remove_all(dir / "fresh");
            const auto d = stored ? data : dir / "fresh";
            auto before = Snapshot(d);
            Outcome r = Execute("run " + script.string() + " --level " + level + " --data-dir " +
                                d.string());
            EXPECT_EQ(r.status, 2) << r.out;
            EXPECT_NE(r.err.find("there is no level " + level + " (levels 1 to " +
                                 std::to_string(count) + ")"),
                      std::string::npos)
                << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_EQ(Snapshot(d), before) << (stored ? "the store was changed" : "files made");
            EXPECT_EQ(std::filesystem::exists(d), stored);
        }
    }
    EXPECT_EQ(engine::Prefs::Open(data / "prefs.sqlite3")->GetInt("level"), 4);
}

// A step the game refuses fails with its reason; a step that is not one (see
// ContentFaultsTest) stops the script before it starts.
TEST_F(RunCommandTest, RefusedPressFailsItsStepWithAReason) {
    auto script = Script({{{"press", "NextButton"}}, {{"wait", 0.1}}});
    Outcome r = Execute("run " + script.string());
    EXPECT_EQ(r.status, 1);
    auto report = nlohmann::json::parse(r.out);
    EXPECT_EQ(report["persistence"], "memory");
    EXPECT_EQ(report["steps"][0]["error"], "no active object named \"NextButton\"");
    EXPECT_TRUE(report["steps"][1]["ok"].get<bool>());
    std::ofstream(dir / "broken.json") << "{";
    EXPECT_EQ(Execute("run " + (dir / "broken.json").string()).status, 2);
}

TEST_F(RunCommandTest, OfflineShowsTheNoInternetPopupUntilTheNetworkReturns) {
    auto script = Script({{{"wait", 0.2}}});
    auto report = nlohmann::json::parse(Execute("run --offline " + script.string()).out);
    auto panels = report["activePanels"];
    EXPECT_NE(std::find(panels.begin(), panels.end(), "NoInternetPopup"), panels.end());
    auto online = nlohmann::json::parse(
        Execute("run " + Script({{{"network", false}}, {{"network", true}}}).string()).out);
    panels = online["activePanels"];
    EXPECT_EQ(std::find(panels.begin(), panels.end(), "NoInternetPopup"), panels.end());
}

}  // namespace

namespace {

TEST_F(RunCommandTest, PopupsInsidePanelsAreReported) {
    auto report = nlohmann::json::parse(
        Execute("run " + Script({{{"press", "SettingButton"}}}).string()).out);
    auto panels = report["activePanels"];
    EXPECT_NE(std::find(panels.begin(), panels.end(), "HomePanel"), panels.end());
    EXPECT_NE(std::find(panels.begin(), panels.end(), "SettingPopup"), panels.end());
}

}  // namespace
