// Each level that has a fairness file (tests/fixtures/fairness/NNN.json) is a fair puzzle: hand
// drawn copies of its solution win, the other sensible lines listed there win, and the careless
// lines listed there lose.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/GameSession.h"
#include "app/Stroke.h"
#include "engine/platform/Random.h"
#include "flow/GameController.h"
#include "flow/Level.h"
#include "flow/LevelManager.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFairness = fs::path(INKGUARD_TEST_FIXTURES) / "fairness";

struct FairnessCase {
    int level = 0;  // 1 for the first
    std::string name;
};

std::vector<FairnessCase> Cases() {
    std::vector<FairnessCase> out;
    if (!fs::exists(kFairness)) return out;
    for (auto& entry : fs::directory_iterator(kFairness)) {
        if (entry.path().extension() != ".json") continue;
        std::string stem = entry.path().stem().string();
        out.push_back({std::stoi(stem), "Level" + stem});
    }
    std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.level < b.level; });
    return out;
}

void PrintTo(const FairnessCase& c, std::ostream* os) { *os << c.name; }

// Plays one attempt of a level with a stroke: "win", "lose", or "none" when nothing was decided.
std::string Play(int level, const Stroke& stroke) {
    SessionOptions o;
    o.quietLog = true;
    std::string why;
    auto s = GameSession::OpenLevel(o, level, &why);
    if (!s) return "error: " + why;
    int frames = (LevelManager::Instance()->curLevel()->maxTimeCount + 6) * 60;
    const auto& attempts = GameController::Instance()->attempts().records();
    PlayStroke(*s, stroke);
    for (int f = 0; f < frames && attempts.empty(); ++f) s->Frame();
    return attempts.empty() ? "none" : AttemptLog::Name(attempts.front().result);
}

// A hand-drawn copy: every point moved by at most `reach` world units, as a hand copies a line
// (a shift, a slow wobble and a little tremor); with `shiftOnly` the whole line moves by `reach`.
Stroke Copy(const Stroke& original, uint64_t seed, float reach, bool shiftOnly) {
    engine::Random r(seed);
    auto direction = [&] {
        float a = r.Range(0.0f, 6.2831853f);
        return engine::Vec2{std::cos(a), std::sin(a)};
    };
    engine::Vec2 shift = direction() * (shiftOnly ? reach : r.Range(0.0f, reach * 0.5f));
    engine::Vec2 wobbleAxis = direction();
    float wobble = shiftOnly ? 0 : r.Range(0.0f, reach * 0.3f);
    float wavelength = r.Range(6.0f, 14.0f), phase = r.Range(0.0f, 6.2831853f);
    Stroke out = original;
    for (size_t i = 0; i < out.points.size(); ++i) {
        engine::Vec2 d =
            shift + wobbleAxis * (wobble * std::sin(phase + 6.2831853f * i / wavelength));
        if (!shiftOnly) d = d + direction() * r.Range(0.0f, reach * 0.2f);
        out.points[i] = out.points[i] + d;
    }
    return out;
}

Stroke Parse(const nlohmann::json& j) {
    Stroke s;
    std::string why;
    EXPECT_TRUE(ParseStroke(j, s, &why)) << why;
    return s;
}

class LevelFairness : public ::testing::TestWithParam<FairnessCase> {};

TEST_P(LevelFairness, CopiesOfTheSolutionAndOtherSensibleLinesWinCarelessLinesLose) {
    const FairnessCase& c = GetParam();
    char file[32];
    std::snprintf(file, sizeof file, "%03d.json", c.level);
    std::ifstream in(kFairness / file);
    nlohmann::json lines = nlohmann::json::parse(in);
    Stroke solution;
    std::string why;
    ASSERT_TRUE(LoadSolution(c.level, solution, &why)) << why;

    EXPECT_EQ(Play(c.level, solution), "win") << "the solution itself";
    for (int k = 0; k < 8; ++k) {
        bool shiftOnly = k < 2;
        Stroke copy = Copy(solution, 1000 * static_cast<uint64_t>(c.level) + k, 0.3f, shiftOnly);
        EXPECT_EQ(Play(c.level, copy), "win") << "hand-drawn copy " << k;
    }
    ASSERT_GE(lines.at("wins").size(), 2u) << "several other sensible lines";
    for (size_t i = 0; i < lines["wins"].size(); ++i)
        EXPECT_EQ(Play(c.level, Parse(lines["wins"][i])), "win") << "sensible line " << i;
    ASSERT_GE(lines.at("loses").size(), 1u);
    for (size_t i = 0; i < lines["loses"].size(); ++i)
        EXPECT_NE(Play(c.level, Parse(lines["loses"][i])), "win") << "careless line " << i;
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelFairness, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LevelFairness);

}  // namespace
