// A script's stroke makes the line docs/scripting.md promises: points up to one unit apart are
// followed to the last one; points further apart leave the marker behind and the line short;
// and the same stroke makes the same line whichever frame it starts on.
#include <ostream>

#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "app/Stroke.h"
#include "drawing/DrawController.h"
#include "engine/core/FrameRate.h"

namespace {

struct SpacingCase {
    const char* name;
    float spacing;  // world units between consecutive points
    bool reachesTheEnd;
};

void PrintTo(const SpacingCase& c, std::ostream* os) {
    *os << c.spacing << " units apart, " << (c.reachesTheEnd ? "reaches" : "falls short of")
        << " the last point";
}

class StrokeSpacing : public ::testing::TestWithParam<SpacingCase> {};

std::unique_ptr<GameSession> LevelOne() {
    SessionOptions options;
    options.quietLog = true;
    std::string why;
    auto session = GameSession::OpenLevel(options, 1, &why);
    EXPECT_NE(session, nullptr) << why;
    return session;
}

TEST_P(StrokeSpacing, LineEndsAtTheLastPointOnlyWhenTheMarkerCanKeepUp) {
    auto session = LevelOne();
    ASSERT_NE(session, nullptr);
    // Across the empty sky of level 1, left to right.
    Stroke stroke;
    for (float x = -15; x <= 15; x += GetParam().spacing) stroke.points.push_back({x, 0});
    PlayStroke(*session, stroke);

    const auto& line = DrawController::Instance()->points();
    ASSERT_GE(line.size(), 2u);
    float shortBy = stroke.points.back().x - line.back().x;
    if (GetParam().reachesTheEnd)
        EXPECT_LT(shortBy, 0.5f);
    else
        EXPECT_GT(shortBy, 2.0f);
}

INSTANTIATE_TEST_SUITE_P(Scripts, StrokeSpacing,
                         ::testing::Values(SpacingCase{"HalfAUnit", 0.5f, true},
                                           SpacingCase{"OneUnit", 1.0f, true},
                                           SpacingCase{"OneAndAHalfUnits", 1.5f, false},
                                           SpacingCase{"TwoUnits", 2.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Six frames hold five physics steps: starting on each of them covers every phase.
TEST(StrokeReplay, SameLineWhicheverFrameItStartsOn) {
    Stroke stroke;  // a bent stroke with points closer and further apart than a step's reach
    for (int i = 0; i <= 20; ++i) {
        float t = static_cast<float>(i);
        stroke.points.push_back({-12 + t * (i < 10 ? 0.6f : 1.3f), 5 + (i < 10 ? 0 : t - 10)});
    }
    std::vector<engine::Vec2> first;
    for (int delay = 0; delay < 6; ++delay) {
        SCOPED_TRACE("started " + std::to_string(delay) + " frames later");
        auto session = LevelOne();
        ASSERT_NE(session, nullptr);
        session->RunSeconds(delay * engine::kFrameTime);
        PlayStroke(*session, stroke);
        const std::vector<engine::Vec2>& line = DrawController::Instance()->points();
        ASSERT_GE(line.size(), 10u);
        if (delay == 0) {
            first = line;
            continue;
        }
        ASSERT_EQ(line.size(), first.size());
        for (size_t i = 0; i < line.size(); ++i) {
            EXPECT_FLOAT_EQ(line[i].x, first[i].x) << "point " << i;
            EXPECT_FLOAT_EQ(line[i].y, first[i].y) << "point " << i;
        }
    }
}

}  // namespace
