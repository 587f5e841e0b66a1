// The pieces of the fairness proof: how a solution is wobbled and moved, how far apart two strokes
// lie, and how a level's trials become its verdict.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "app/Fairness.h"

namespace {

Stroke Line(engine::Vec2 from, engine::Vec2 to, int points = 9) {
    Stroke s;
    for (int i = 0; i < points; ++i)
        s.points.push_back(from + (to - from) * (static_cast<float>(i) / (points - 1)));
    return s;
}

TEST(Fairness, WobbleStaysWithinItsRadiusAndRepeatsWithItsSeed) {
    Stroke line = Line({-5, 0}, {5, 0}, 40);
    Stroke a = Jittered(line, 0.3f, 7), b = Jittered(line, 0.3f, 7), c = Jittered(line, 0.3f, 8);
    ASSERT_EQ(a.points.size(), line.points.size());
    float largest = 0;
    bool differs = false;
    for (size_t i = 0; i < line.points.size(); ++i) {
        float moved = engine::Vec2::Distance(a.points[i], line.points[i]);
        EXPECT_LE(moved, 0.3f + 1e-5f);
        largest = std::max(largest, moved);
        EXPECT_EQ(a.points[i], b.points[i]);
        differs = differs || !(a.points[i] == c.points[i]);
    }
    EXPECT_GT(largest, 0.2f) << "the wobble uses its whole radius";
    EXPECT_TRUE(differs) << "another seed, another wobble";

    // A stroke in screen pixels wobbles by the same world distance (about 27 pixels a unit).
    Stroke screen = line;
    screen.space = Stroke::Space::Reference;
    Stroke s = Jittered(screen, 0.3f, 7);
    for (size_t i = 0; i < line.points.size(); ++i)
        EXPECT_LE(engine::Vec2::Distance(s.points[i], screen.points[i]), 0.3f * 26.9f);
}

TEST(Fairness, StrokesApartIsTheFarthestAnyPointLiesFromTheOtherLine) {
    Stroke flat = Line({-4, 0}, {4, 0});
    EXPECT_NEAR(StrokesApart(flat, flat), 0, 1e-5);
    EXPECT_NEAR(StrokesApart(flat, Shifted(flat, 0.5f)), 0.5f, 1e-4);  // the ends stick out
    EXPECT_NEAR(StrokesApart(flat, Line({-4, 3}, {4, 3}, 3)), 3, 1e-4);
    // A point between two far-apart points of the other stroke is near the segment between them.
    Stroke above = Line({-4, 1}, {4, 1}, 3);
    EXPECT_NEAR(StrokesApart(above, Line({-4, 0}, {4, 0}, 2)), 1, 1e-4);
    // Either way round: a short stroke lies on a long one, but the long one's ends lie far off.
    EXPECT_NEAR(StrokesApart(Line({0, 0}, {1, 0}), flat), 4, 1e-4);
}

TEST(Fairness, SolutionFilesAreNamedByLevel) {
    EXPECT_EQ(SolutionName(7, 0), "solutions/007.json");
    EXPECT_EQ(SolutionName(31, 1), "solutions/031-b.json");
}

// Outcomes as Judge expects them (TrialsOf order), all as a fair level gives them.
std::vector<TrialOutcome> Fair(int level) {
    std::vector<TrialOutcome> outcomes;
    for (const Trial& t : TrialsOf(level)) {
        TrialOutcome o;
        o.type = "Normal";
        bool careless = t.kind == Trial::Kind::Tap || t.kind == Trial::Kind::Corner ||
                        t.kind == Trial::Kind::NoLine;
        o.result = careless ? (t.kind == Trial::Kind::Corner ? "lose" : "none") : "win";
        outcomes.push_back(o);
    }
    return outcomes;
}

size_t IndexOf(int level, Trial::Kind kind, int solution, int index = 0) {
    std::vector<Trial> trials = TrialsOf(level);
    for (size_t i = 0; i < trials.size(); ++i)
        if (trials[i].kind == kind && trials[i].solution == solution && trials[i].index == index)
            return i;
    return trials.size();
}

TEST(Fairness, VerdictCountsWhatEachTrialShowed) {
    nlohmann::json fair = Judge(1, Fair(1));
    EXPECT_TRUE(fair["ok"].get<bool>()) << fair.dump();
    EXPECT_EQ(fair["solutions"][1]["jitterWins"], Fairness::kJitterTrials);

    // Two wobbles of the second solution lose: still fair; three: not.
    std::vector<TrialOutcome> outcomes = Fair(1);
    for (int k = 0; k < 2; ++k) outcomes[IndexOf(1, Trial::Kind::Jitter, 1, k)].result = "lose";
    EXPECT_TRUE(Judge(1, outcomes)["ok"].get<bool>());
    outcomes[IndexOf(1, Trial::Kind::Jitter, 1, 2)].result = "offscreen";
    nlohmann::json row = Judge(1, outcomes);
    EXPECT_FALSE(row["ok"].get<bool>());
    EXPECT_EQ(row["solutions"][1]["jitterWins"], 7);
    EXPECT_EQ(row["faults"][0], "solutions/001-b.json wins 7 of 10 wobbled (needs 8)");

    outcomes = Fair(1);
    outcomes[IndexOf(1, Trial::Kind::ShiftRight, 0)].result = "lose";
    outcomes[IndexOf(1, Trial::Kind::Tap, 0)].result = "win";
    row = Judge(1, outcomes);
    EXPECT_EQ(row["faults"],
              (nlohmann::json{"solutions/001.json moved 0.5 right does not win", "a tap wins"}));
}

}  // namespace
