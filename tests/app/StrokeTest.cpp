// A script's stroke makes the line docs/scripting.md promises: points up to one unit apart are
// followed to the last one; points further apart leave the marker behind and the line short;
// and the same stroke makes the same line, and the same attempt, whenever it starts.
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>

#include <gtest/gtest.h>

#include "app/Attempt.h"
#include "app/GameSession.h"
#include "app/Stroke.h"
#include "drawing/DrawController.h"
#include "engine/content/Template.h"
#include "engine/core/FrameRate.h"
#include "engine/physics/Body2D.h"
#include "engine/render/Camera.h"
#include "engine/services/LocalAdNetwork.h"
#include "flow/FlowRegistration.h"
#include "flow/GameController.h"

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

// What an attempt leaves behind: how it was decided, the line, and where every body is.
struct Played {
    std::string outcome;
    std::vector<engine::Vec2> line;
    std::map<std::string, engine::Vec3> bodies;  // position, with the rotation as z
    bool viewMoved = false;                      // the banner came
};

// tests/fixtures/drawing/shelter.json with a flat shelter drawn in world units after `wait`
// seconds. With a banner (filled at once, loaded a second after it is asked for) the level's
// view moves up and widens while the level waits or while the shelter is drawn, by the wait.
Played ShelterAfter(double wait, bool banner) {
    RegisterGameTypes();
    std::ifstream in(std::string(INKGUARD_TEST_FIXTURES) + "/drawing/shelter.json");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    SessionOptions options;
    options.quietLog = true;
    options.levels = {engine::Templates::Parse("levels/shelter.json", text)};
    GameSession session(options);
    EXPECT_TRUE(session.ok()) << session.error();
    session.adNetwork().SetFill(banner ? 1 : 0);
    session.adNetwork().SetLatency(1.0);
    std::string why;
    EXPECT_TRUE(session.EnterLevel(1, &why)) << why;

    Stroke shelter;
    for (int i = 0; i <= 100; ++i) shelter.points.push_back({-15 + 0.3f * i, 4});
    session.RunSeconds(wait);
    PlayStroke(session, shelter);
    Played p;
    p.line = DrawController::Instance()->points();
    session.RunSeconds(4.5);  // the countdown of 3 s and the win (or the death) after it

    for (const auto& r : GameController::Instance()->attempts().records())
        p.outcome += AttemptLog::Name(r.result) + std::string(" by ") + AttemptLog::Name(r.cause);
    for (engine::Body2D* b : session.scene().FindObjectsOfType<engine::Body2D>()) {
        engine::Vec3 at = b->gameObject().transform().position();
        p.bodies[b->gameObject().name()] = {at.x, at.y, b->rotation()};
    }
    p.viewMoved = engine::Camera::main()->rect.y > 0;
    return p;
}

}  // namespace

// The level's characters and hazards stand still until the line is finished, so a line drawn
// later plays the same attempt: also when the banner's arrival moves the view meanwhile, before
// the stroke, in its middle or after it. Waits are whole tenths of a second, so every attempt
// meets the frames at the same point of the 50 steps a second.
TEST(StrokeReplay, SameAttemptHoweverLongThePlayerWaitsAndWhenTheBannerComes) {
    const Played still = ShelterAfter(0, /*banner=*/false);
    ASSERT_EQ(still.outcome, "win by countdown");
    ASSERT_GE(still.line.size(), 90u);
    for (double wait : {0.0, 0.3, 0.6, 0.9, 1.2, 1.5, 2.5}) {
        SCOPED_TRACE("drawn after " + std::to_string(wait) + " s");
        const Played p = ShelterAfter(wait, /*banner=*/true);
        EXPECT_TRUE(p.viewMoved);
        EXPECT_EQ(p.outcome, still.outcome);
        EXPECT_EQ(p.line.size(), still.line.size());
        for (size_t i = 0; i < p.line.size() && i < still.line.size(); ++i)
            EXPECT_LT(engine::Vec2::Distance(p.line[i], still.line[i]), 1e-3f) << "point " << i;
        for (const auto& [name, at] : still.bodies) {
            auto now = p.bodies.find(name);
            if (now == p.bodies.end()) {
                ADD_FAILURE() << name << " is gone";
                continue;
            }
            EXPECT_LT(engine::Vec2::Distance(now->second.xy(), at.xy()), 1e-3f) << name;
            EXPECT_LT(std::fabs(now->second.z - at.z), 0.05f) << name << " turned";
        }
    }
}
