// A script's stroke makes the line docs/scripting.md promises: points up to one unit apart are
// followed to the last one; points further apart leave the marker behind and the line short.
#include <ostream>

#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "app/Stroke.h"
#include "drawing/DrawController.h"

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

TEST_P(StrokeSpacing, LineEndsAtTheLastPointOnlyWhenTheMarkerCanKeepUp) {
    SessionOptions options;
    options.quietLog = true;
    GameSession session(options);
    ASSERT_TRUE(session.ok()) << session.error();
    session.Frame();
    std::string why;
    ASSERT_TRUE(session.PressButton("StartButton", &why)) << why;
    session.RunSeconds(0.5);

    // Across the empty sky of level 1, left to right.
    Stroke stroke;
    for (float x = -15; x <= 15; x += GetParam().spacing) stroke.points.push_back({x, 0});
    PlayStroke(session, stroke);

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

}  // namespace
