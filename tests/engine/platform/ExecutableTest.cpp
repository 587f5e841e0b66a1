// The executable's own path, which the game finds its installed data from: /proc/self/exe, else
// what argv[0] names, directly or through PATH.
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/platform/Executable.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The argument names no real program, so a match shows that the process link was preferred to it.
TEST(ExecutableTest, IsTheRunningProgram) {
    fs::path self = Executable::Path("whatever");
    EXPECT_TRUE(self.is_absolute());
    EXPECT_EQ(self, fs::canonical("/proc/self/exe"));
}

// Sets up a folder with one executable and one plain file. PATH lists a missing folder and an
// empty entry before the real one, so a lookup has to get past both.
class ExecutableWithoutProcTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("inkguard-exe-" + std::to_string(::getpid()));
        fs::create_directories(dir / "bin");
        game = dir / "bin" / "game";
        std::ofstream(game) << "#!/bin/sh\n";
        fs::permissions(game, fs::perms::owner_all);
        std::ofstream(dir / "bin" / "data") << "not executable";
        // Copied into a string because the setenv below may invalidate the pointer that getenv
        // returned.
        const char* path = std::getenv("PATH");
        savedPath = path ? path : "";
        ::setenv("PATH", ("/nonexistent::" + (dir / "bin").string()).c_str(), 1);
    }
    void TearDown() override {
        ::setenv("PATH", savedPath.c_str(), 1);
        fs::remove_all(dir);
    }
    // The second argument names a link that does not exist, which forces the search to rely on
    // argv[0].
    fs::path Find(const char* argv0) { return Executable::Path(argv0, dir / "no-proc-self-exe"); }
    fs::path dir, game;
    std::string savedPath;
};

TEST_F(ExecutableWithoutProcTest, ArgvWithASlashIsMadeAbsolute) {
    fs::path cwd = fs::current_path();
    // The relative names below count from the working directory. It is put back at the end, before
    // TearDown removes this folder.
    fs::current_path(dir);
    EXPECT_EQ(Find("./bin/game"), fs::canonical(game));
    EXPECT_EQ(Find("bin/../bin/game"), fs::canonical(game));
    EXPECT_EQ(Find("./bin/missing"), fs::path());
    fs::current_path(cwd);
}

TEST_F(ExecutableWithoutProcTest, BareNameIsLookedUpInPath) {
    EXPECT_EQ(Find("game"), fs::canonical(game));
    EXPECT_EQ(Find("data"), fs::path());  // there, but not executable
    EXPECT_EQ(Find("missing"), fs::path());
    EXPECT_EQ(Find(""), fs::path());
    EXPECT_EQ(Find(nullptr), fs::path());
}

}  // namespace
}  // namespace engine
