// The pieces of the fairness proof: how a solution is wobbled and moved, how far apart two strokes
// lie, where scribbles, a finger's width and shapes are drawn, and how a level's trials become its
// verdict.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "app/Fairness.h"
#include "engine/core/FrameRate.h"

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

// A plan with no level behind it: the fixed trials, `drops` scribbles, a finger's width and one
// place for each shape.
ProofPlan PlanOf(int level, int drops = 20) {
    ProofPlan plan;
    plan.level = level;
    plan.trials = TrialsOf(level);
    for (int i = 0; i < drops; ++i) plan.trials.push_back({level, Trial::Kind::Scribble, 0, i});
    for (int i = 0; i < 15; ++i) plan.trials.push_back({level, Trial::Kind::Finger, 0, i});
    for (int k = 0; k < kShapeCount; ++k) {
        Trial t{level, Trial::Kind::Shape, 0, 0};
        t.shape = static_cast<Shape>(k);
        plan.trials.push_back(t);
    }
    return plan;
}

// Outcomes as Judge expects them (the plan's order), all as a fair level gives them.
std::vector<TrialOutcome> Fair(const ProofPlan& plan) {
    std::vector<TrialOutcome> outcomes;
    for (const Trial& t : plan.trials) {
        TrialOutcome o;
        o.type = "Normal";
        bool careless = t.kind == Trial::Kind::Tap || t.kind == Trial::Kind::Corner ||
                        t.kind == Trial::Kind::NoLine || t.kind == Trial::Kind::Scribble;
        o.result = careless ? (t.kind == Trial::Kind::Tap || t.kind == Trial::Kind::NoLine ? "none"
                                                                                           : "lose")
                            : "win";
        outcomes.push_back(o);
    }
    return outcomes;
}

size_t IndexOf(const ProofPlan& plan, Trial::Kind kind, int solution, int index = 0) {
    for (size_t i = 0; i < plan.trials.size(); ++i)
        if (plan.trials[i].kind == kind && plan.trials[i].solution == solution &&
            plan.trials[i].index == index)
            return i;
    return plan.trials.size();
}

ProofSubject Subject(int level, nlohmann::json levelTemplate = nullptr, std::string question = "") {
    ProofSubject subject = ShippedSubject(level);
    subject.levelTemplate = std::move(levelTemplate);
    subject.question = std::move(question);
    return subject;
}

TEST(Fairness, VerdictCountsWhatEachTrialShowed) {
    const ProofPlan plan = PlanOf(1);
    const ProofSubject subject = Subject(1);
    nlohmann::json fair = Judge(subject, plan, Fair(plan));
    EXPECT_TRUE(fair["ok"].get<bool>()) << fair.dump();
    EXPECT_EQ(fair["solutions"][1]["jitterWins"], Fairness::kJitterTrials);
    EXPECT_EQ(fair["scribbles"]["drops"], 20);
    EXPECT_EQ(fair["finger"]["wins"], 15);
    EXPECT_EQ(
        fair["shapes"][2],
        (nlohmann::json{{"shape", "rampUpLeft"}, {"places", 1}, {"wins", 1}, {"notDrawable", 0}}));

    // Two wobbles of the second solution lose: still fair; three: not.
    std::vector<TrialOutcome> outcomes = Fair(plan);
    for (int k = 0; k < 2; ++k) outcomes[IndexOf(plan, Trial::Kind::Jitter, 1, k)].result = "lose";
    EXPECT_TRUE(Judge(subject, plan, outcomes)["ok"].get<bool>());
    outcomes[IndexOf(plan, Trial::Kind::Jitter, 1, 2)].result = "offscreen";
    nlohmann::json row = Judge(subject, plan, outcomes);
    EXPECT_FALSE(row["ok"].get<bool>());
    EXPECT_EQ(row["solutions"][1]["jitterWins"], 7);
    EXPECT_EQ(row["faults"][0], "solutions/001-b.json wins 7 of 10 wobbled (needs 8)");

    outcomes = Fair(plan);
    outcomes[IndexOf(plan, Trial::Kind::ShiftRight, 0)].result = "lose";
    outcomes[IndexOf(plan, Trial::Kind::Tap, 0)].result = "win";
    row = Judge(subject, plan, outcomes);
    EXPECT_EQ(row["faults"],
              (nlohmann::json{"solutions/001.json moved 0.5 right does not win", "a tap wins"}));

    // A solution that only wins when drawn at once is not fair to a player who looked first.
    outcomes = Fair(plan);
    outcomes[IndexOf(plan, Trial::Kind::Late, 1, 2)].result = "lose";
    row = Judge(subject, plan, outcomes);
    EXPECT_EQ(row["faults"],
              (nlohmann::json{"solutions/001-b.json drawn after 3.02 s does not win (lose)"}));
}

// A late trial looks at the level first: the same solution, decided as much later as it waited.
TEST(Fairness, ALateTrialWaitsBeforeItDraws) {
    SessionOptions options;
    options.quietLog = true;
    const ProofSubject subject = ShippedSubject(1);
    TrialOutcome now = PlayTrial(options, subject, {1, Trial::Kind::Solution, 0, 0}, 1);
    TrialOutcome late = PlayTrial(options, subject, {1, Trial::Kind::Late, 0, 2}, 1);
    ASSERT_EQ(now.result, "win");
    EXPECT_EQ(late.result, "win");
    EXPECT_NEAR(late.time - now.time, Fairness::kLateSeconds[2], 1.5 / engine::kFrameRate);
}

// Scribbles: 2 of 20 winning is the most allowed; a refused one is no drop. A finger's width:
// 9 of 15 is the least.
TEST(Fairness, ScribbleShareAndFingersWidthHaveTheirLimits) {
    const ProofPlan plan = PlanOf(1, 21);
    const ProofSubject subject = Subject(1);
    std::vector<TrialOutcome> outcomes = Fair(plan);
    outcomes[IndexOf(plan, Trial::Kind::Scribble, 0, 0)].result = "refused";
    for (int i : {1, 2}) outcomes[IndexOf(plan, Trial::Kind::Scribble, 0, i)].result = "win";
    for (int i : {0, 1, 2, 3, 4, 5})
        outcomes[IndexOf(plan, Trial::Kind::Finger, 0, i)].result = "lose";
    nlohmann::json row = Judge(subject, plan, outcomes);
    EXPECT_TRUE(row["ok"].get<bool>()) << row["faults"].dump();
    EXPECT_EQ(row["scribbles"],
              (nlohmann::json{{"drops", 20}, {"wins", 2}, {"share", 0.1}, {"notDrawable", 1}}));
    EXPECT_EQ(row["finger"]["wins"], 9);

    outcomes[IndexOf(plan, Trial::Kind::Scribble, 0, 3)].result = "win";
    outcomes[IndexOf(plan, Trial::Kind::Finger, 0, 6)].result = "none";
    row = Judge(subject, plan, outcomes);
    EXPECT_EQ(row["faults"],
              (nlohmann::json{"scribbles win 3 of 20 drops (15.0 %, at most 10 %)",
                              "solutions/001.json wins 8 of 15 moved up to a finger's width "
                              "(needs 9)"}));
    EXPECT_EQ(row["rules"]["scribbles"], "fails");
}

// A level's "_checkExceptions" turns a rule's shortfall into an exception the row names; a key
// that names no rule or gives no reason is a fault of its own, never a silent skip.
TEST(Fairness, ExceptionsAreNamedAndNeverSilent) {
    const ProofPlan plan = PlanOf(1);
    std::vector<TrialOutcome> outcomes = Fair(plan);
    for (int i = 0; i < 10; ++i)
        outcomes[IndexOf(plan, Trial::Kind::Scribble, 0, i)].result = "win";
    nlohmann::json level = {
        {"components", {{{"type", "Level"}, {"enemyCount", 1}}}},
        {"children",
         {{{"name", "M"}, {"tag", "enemy"}, {"components", {{{"type", "MainObjController"}}}}}}},
        {"_checkExceptions",
         {{"scribbles", "any lump wins here, on purpose: the first lesson"},
          {"finger", "met anyway"}}}};
    nlohmann::json row = Judge(Subject(1, level, "Keep him safe!"), plan, outcomes);
    EXPECT_EQ(row["faults"], (nlohmann::json{"the question does not say that the monster dies"}));
    EXPECT_EQ(
        row["rules"],
        (nlohmann::json{
            {"scribbles", "excepted"}, {"finger", "ok"}, {"goal", "ok"}, {"question", "fails"}}));
    EXPECT_EQ(row["exceptions"],
              (nlohmann::json{{{"rule", "finger"}, {"why", "met anyway"}, {"needed", false}},
                              {{"rule", "scribbles"},
                               {"why", "any lump wins here, on purpose: the first lesson"},
                               {"needed", true}}}));
    EXPECT_EQ(row["winCondition"], "the hero survives and the monster dies");

    level["_checkExceptions"] = {{"scribble", "a typo"}, {"goal", " "}};
    row = Judge(Subject(1, level, "Squash the monster!"), plan, outcomes);
    EXPECT_EQ(row["faults"],
              (nlohmann::json{"_checkExceptions/goal says no reason",
                              "_checkExceptions names no rule \"scribble\" (scribbles, finger, "
                              "goal, question)",
                              "scribbles win 10 of 20 drops (50.0 %, at most 10 %)"}));
    EXPECT_TRUE(row["exceptions"].empty());
}

// The drops, their scribbles and the moves of a finger's width come out the same on every run
// with the same seed, and the drops cover the play area a few hundred times.
TEST(Fairness, ScribbleAndFingerGridsAreSeededAndRepeat) {
    const PlayArea area;
    std::vector<engine::Vec2> grid = ScribbleGrid(area, 7);
    EXPECT_EQ(grid, ScribbleGrid(area, 7));
    EXPECT_NE(grid, ScribbleGrid(area, 8)) << "another seed, other places";
    EXPECT_GE(grid.size(), 200u);
    EXPECT_LE(grid.size(), 500u);
    for (engine::Vec2 at : grid) {
        Stroke s = Scribble(at, 3);
        ASSERT_EQ(s.points.size(), static_cast<size_t>(Fairness::kScribblePoints));
        EXPECT_EQ(s.points, Scribble(at, 3).points);
        float lowX = 1e9f, highX = -1e9f, lowY = 1e9f, highY = -1e9f;
        for (engine::Vec2 p : s.points) {
            lowX = std::min(lowX, p.x), highX = std::max(highX, p.x);
            lowY = std::min(lowY, p.y), highY = std::max(highY, p.y);
        }
        // About 3 by 1, wholly on the play area but for its wobble.
        EXPECT_NEAR(highX - lowX, 3, 0.2f);
        EXPECT_NEAR(highY - lowY, 1, 0.2f);
        EXPECT_TRUE(lowX >= area.lower.x - 0.1f && highX <= area.upper.x + 0.1f &&
                    lowY >= area.lower.y - 0.1f && highY <= area.upper.y + 0.1f)
            << at.x << ", " << at.y;
    }
    // A zig-zag: every point steps up or down from the one before.
    Stroke s = Scribble(grid[0], 3);
    for (size_t i = 1; i < s.points.size(); ++i)
        EXPECT_GT(std::fabs(s.points[i].y - s.points[i - 1].y), 0.7f);

    std::vector<engine::Vec2> offsets = FingerOffsets();
    ASSERT_EQ(offsets.size(), 15u);
    EXPECT_EQ(offsets, FingerOffsets());
    std::set<std::pair<float, float>> distinct;
    for (engine::Vec2 d : offsets) {
        EXPECT_LE(std::fabs(d.x), 1.5f);
        EXPECT_LE(std::fabs(d.y), 1.0f);
        distinct.insert({d.x, d.y});
    }
    EXPECT_EQ(distinct.size(), 15u);
    EXPECT_TRUE(distinct.count({-1.5f, 1.0f}) && distinct.count({1.5f, -1.0f}) &&
                distinct.count({0.0f, 0.0f}));
}

// Each shape is the size it is said to be, and its places keep it on the play area.
TEST(Fairness, ShapesAreTheirSizeAndStayOnThePlayArea) {
    const PlayArea area;
    const engine::Vec2 sizes[kShapeCount] = {{0, 6}, {8, 3}, {8, 4}, {8, 4}, {10, 0}, {6, 3}};
    for (int k = 0; k < kShapeCount; ++k) {
        Shape shape = static_cast<Shape>(k);
        SCOPED_TRACE(ShapeName(shape));
        std::vector<engine::Vec2> places = ShapePlaces(shape, area);
        EXPECT_GE(places.size(), 20u);
        for (engine::Vec2 c : places) {
            Stroke s = ShapeStroke(shape, c);
            engine::Vec2 low{1e9f, 1e9f}, high{-1e9f, -1e9f};
            for (size_t i = 0; i < s.points.size(); ++i) {
                engine::Vec2 p = s.points[i];
                low = {std::min(low.x, p.x), std::min(low.y, p.y)};
                high = {std::max(high.x, p.x), std::max(high.y, p.y)};
                if (i > 0) {
                    EXPECT_LE(engine::Vec2::Distance(p, s.points[i - 1]), 0.5f);
                }
            }
            EXPECT_NEAR(high.x - low.x, sizes[k].x, 0.05f);
            EXPECT_NEAR(high.y - low.y, sizes[k].y, 0.05f);
            EXPECT_TRUE(low.x >= area.lower.x - 1e-3f && high.x <= area.upper.x + 1e-3f &&
                        low.y >= area.lower.y - 1e-3f && high.y <= area.upper.y + 1e-3f);
        }
    }
    // The ramps rise the way they are named.
    Stroke left = ShapeStroke(Shape::RampUpLeft, {}), right = ShapeStroke(Shape::RampUpRight, {});
    EXPECT_GT(left.points.front().y, left.points.back().y);
    EXPECT_LT(left.points.front().x, left.points.back().x);
    EXPECT_LT(right.points.front().y, right.points.back().y);
}

}  // namespace
