// Every input the fuzzers (or a bug report) found to break something is kept under
// fuzz/regressions/<target>/ and fed again to the same entry point, in the sanitized build. The
// shipped file of each format goes through as accepted, so the entries test what they claim to.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/FuzzEntries.h"

namespace {

namespace fs = std::filesystem;

struct Target {
    const char* name;  // the folder under fuzz/regressions
    FuzzResult (*entry)(std::string_view);
    const char* shipped;  // a file of the source tree in this format
};

void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class RegressionReplay : public ::testing::TestWithParam<Target> {
protected:
    void TearDown() override { ReleaseFuzzSessions(); }
};

TEST_P(RegressionReplay, EverySavedInputIsHandled) {
    const fs::path dir = fs::path(INKGUARD_SOURCE_DIR) / "fuzz" / "regressions" / GetParam().name;
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    std::vector<fs::path> inputs;
    for (auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) inputs.push_back(e.path());
    std::sort(inputs.begin(), inputs.end());
    EXPECT_FALSE(inputs.empty()) << "no saved inputs in " << dir;
    for (const fs::path& input : inputs)
        EXPECT_EQ(GetParam().entry(ReadFile(input)).problem, "") << input.filename();
}

TEST_P(RegressionReplay, ShippedFileIsAccepted) {
    FuzzResult r = GetParam().entry(ReadFile(fs::path(INKGUARD_SOURCE_DIR) / GetParam().shipped));
    EXPECT_EQ(r.problem, "");
    EXPECT_TRUE(r.accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Fuzz, RegressionReplay,
    ::testing::Values(Target{"template", FuzzTemplateInput, "content/levels/001.json"},
                      Target{"texts", FuzzTextTableInput, "content/ui_text_data.json"},
                      Target{"script", FuzzScriptInput, "docs/examples/first-level.json"},
                      Target{"level", FuzzSharedLevelInput, "tests/fixtures/editor/shared.json"},
                      Target{"settings", FuzzSettingsInput, "content/settings.json"},
                      Target{"svg", FuzzSvgSizeInput, "content/sprites/hero.svg"},
                      Target{"remote", FuzzRemoteConfigInput, "content/remote_config.json"}),
    [](const auto& info) { return std::string(info.param.name); });

// libFuzzer ends a run with exit(), so whatever the entries keep between inputs is torn down
// with the process's statics: a target that plays a level must still end cleanly.
TEST(FuzzExitTest, AProcessThatPlayedALevelExitsCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string level = ReadFile(fs::path(INKGUARD_SOURCE_DIR) / "content/levels/033.json");
    EXPECT_EXIT(
        {
            FuzzResult r = FuzzTemplateInput(level);
            std::exit(r.accepted && r.problem.empty() ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
