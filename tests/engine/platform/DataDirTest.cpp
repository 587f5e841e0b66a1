/*
 * Runs DataDir::Resolve over a table of overrides and XDG_DATA_HOME values, with HOME pointed into
 * a temporary folder, and checks for each row both the path returned and that the folder now
 * exists.
 */
#include <gtest/gtest.h>

#include "engine/platform/DataDir.h"
#include "tests/engine/platform/TestSupport.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

TEST(DataDirTest, ChoosesAndCreatesTheFolder) {
    TempDir root;
    const fs::path home = root.path() / "home";
    const std::string xdg = (root.path() / "xdg").string();
    struct Case {
        const char* name;
        std::optional<fs::path> override;
        const char* xdgDataHome;
        fs::path expected;
    };
    const Case cases[] = {
        {"override wins", root.path() / "given", xdg.c_str(), root.path() / "given"},
        {"xdg", std::nullopt, xdg.c_str(), root.path() / "xdg" / "inkguard"},
        {"xdg unset", std::nullopt, nullptr, home / ".local/share/inkguard"},
        {"xdg empty", std::nullopt, "", home / ".local/share/inkguard"},
        {"xdg relative is ignored", std::nullopt, "relative/data", home / ".local/share/inkguard"},
    };
    ScopedEnv homeEnv("HOME", home.c_str());
    for (const Case& c : cases) {
        // The last three rows share one folder, so it is removed first; otherwise an earlier row's
        // folder would satisfy the check that this call created it.
        fs::remove_all(c.expected);
        ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdgDataHome);
        EXPECT_EQ(DataDir::Resolve(c.override), c.expected) << c.name;
        EXPECT_TRUE(fs::is_directory(c.expected)) << c.name;
    }
    // Had the relative value been used, the folder would have appeared under the working
    // directory.
    EXPECT_FALSE(fs::exists("relative"));
}

}  // namespace
