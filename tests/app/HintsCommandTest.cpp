// inkguard hints, run at build time: one picture per level with its first solution drawn over it,
// Part1/1 to Part1/30 and Part2/1 on; a level without a solution fails the command (and so the
// build) while the other pictures are still made.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/app/Executable.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

class HintsCommand : public ::testing::Test {
protected:
    void SetUp() override {
        dir = MakeScratchDir();
        fs::copy(fs::path(INKGUARD_CONTENT_DIR), dir / "content", fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir); }
    // The scene's level list becomes `count` copies of level 1, each with level 1's solution.
    void ThirtyOneLevels() {
        json scene = json::parse(std::ifstream(dir / "content/scene.json"));
        json* levels = nullptr;
        for (json& o : scene["children"])
            for (json& c : o["components"])
                if (c["type"] == "LevelManager") levels = &c["lstLevel"];
        ASSERT_NE(levels, nullptr);
        *levels = json::array();
        for (int n = 1; n <= 31; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "%03d.json", n);
            levels->push_back("levels/001.json");
            if (n > 1)
                fs::copy_file(dir / "content/solutions/001.json", dir / "content/solutions" / name,
                              fs::copy_options::overwrite_existing);
        }
        std::ofstream(dir / "content/scene.json") << scene.dump(1);
    }
    Outcome Hints() {
        return Execute("hints --size 54x96 --content " + (dir / "content").string() + " --out " +
                       (dir / "out").string());
    }
    fs::path dir;
};

TEST_F(HintsCommand, LevelsAfterTheThirtiethGoToPart2) {
    ThirtyOneLevels();
    Outcome r = Hints();
    ASSERT_EQ(r.status, 0) << r.err;
    for (int n = 1; n <= 30; ++n)
        EXPECT_TRUE(fs::exists(dir / "out/Part1" / (std::to_string(n) + ".png"))) << n;
    EXPECT_TRUE(fs::exists(dir / "out/Part2/1.png"));
    EXPECT_FALSE(fs::exists(dir / "out/Part1/31.png"));
    EXPECT_FALSE(fs::exists(dir / "out/Part2/2.png"));
}

TEST_F(HintsCommand, LevelWithoutASolutionFailsAndTheOthersAreStillMade) {
    fs::remove(dir / "content/solutions/002.json");
    Outcome r = Hints();
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("level 2: solutions/002.json: no such content file"), std::string::npos)
        << r.err;
    EXPECT_TRUE(fs::exists(dir / "out/Part1/1.png"));
    EXPECT_FALSE(fs::exists(dir / "out/Part1/2.png"));
    EXPECT_TRUE(fs::exists(dir / "out/Part1/3.png"));
}

}  // namespace
