// Every retry starts from the level as designed: after a lost attempt resets, and after Restart,
// every body of the level is back where the template put it, at its designed speed, and every
// hinge at its designed angle. One shipped level for each kind of body and joint the levels use.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "actors/MainObjController.h"
#include "actors/Obstacles.h"
#include "app/GameSession.h"
#include "app/Stroke.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/HingeJoint.h"
#include "flow/GameController.h"
#include "flow/Level.h"
#include "flow/LevelManager.h"
#include "flow/PrefKeys.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec2;

struct Kind {
    const char* name;
    int level;
};

void PrintTo(const Kind& k, std::ostream* os) { *os << k.name << " (level " << k.level << ")"; }

const Kind kKinds[] = {
    {"TrapdoorHingedToTheWorld", 33},   // the characters stand on it: main and enemy
    {"SeesawWithAMotor", 17},           // a hinge whose motor a hazard switches on
    {"SeesawWithoutAMotor", 37},        // and dynamic obstacles on it
    {"HingeOnATouchingLevel", 28},      // static obstacles, a goal
    {"TargetsAndStaticObstacles", 24},  // targets broken in play, an enemy
    {"MovingObstacle", 21},
    {"SpeedLimitedObstacle", 20},
    {"BulletsObstacle", 23},
    {"SpawningObstacle", 19},
    {"PortalLevelWithAMover", 26},
    {"PlankUnderAnUnevenLoad", 8},  // a hinged plank whose cradle tips it while it waits
};

// What a body is doing: its pose, its speeds, its type and whether it is in play.
struct BodyState {
    Vec2 position{};
    float rotation = 0;  // degrees
    Vec2 velocity{};
    float angular = 0;  // degrees per second
    int type = 0;
    bool active = false;
    bool ownReset = false;  // a character or an obstacle: it puts itself back
};

struct LevelState {
    std::map<std::string, BodyState> bodies;  // by path under the level's root
    std::map<std::string, float> hinges;      // joint angle, degrees
    std::map<std::string, bool> motors;       // whether the hinge's motor runs
};

LevelState StateOf(Level& level) {
    LevelState s;
    std::function<void(engine::SceneObject&, const std::string&)> visit =
        [&](engine::SceneObject& o, const std::string& path) {
            std::string at = path + "/" + o.name();
            while (s.bodies.count(at) || s.hinges.count(at)) at += "'";
            if (auto* b = o.GetComponent<engine::Body2D>())
                s.bodies[at] = {o.transform().position().xy(),
                                o.transform().rotationDegrees(),
                                b->velocity(),
                                b->angularVelocity(),
                                static_cast<int>(b->bodyType()),
                                o.activeInHierarchy(),
                                o.GetComponent<MainObjController>() || o.GetComponent<Obstacles>()};
            if (auto* h = o.GetComponent<engine::HingeJoint>()) {
                s.hinges[at] = h->jointAngle();
                s.motors[at] = h->useMotor();
            }
            for (engine::SceneObject* child : o.transform().children()) visit(*child, at);
        };
    visit(level.gameObject(), "");
    return s;
}

// Rotations compared as turns, so that 359.99 and -0.01 degrees agree.
float AngleApart(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

// How far a body may be from the level as designed: as it was reset, and after one physics
// step more (world units, degrees, per second).
struct Reach {
    float pose, speed, turn;
};
constexpr Reach kAsReset{0.01f, 1e-4f, 1e-4f};  // characters settle in their first step
constexpr Reach kOneStepOn{0.03f, 0.25f, 1.0f};

// A retry against the level as designed: every body where the template put it, of the type it
// waits in on a fresh start and in play as there; characters and obstacles as fast as they wait
// on a fresh start (a dart drifts), every other body at rest; every hinge at the angle the
// template made it with (once the physics has measured it).
void ExpectAsDesigned(const LevelState& designed, const LevelState& waiting,
                      const LevelState& retry, Reach reach, bool hinges) {
    auto inPlay = [](const LevelState& s) {
        std::vector<std::string> names;
        for (auto& [name, b] : s.bodies)
            if (b.active) names.push_back(name);
        return names;
    };
    EXPECT_EQ(inPlay(retry), inPlay(waiting)) << "the bodies in play";
    for (auto& [name, want] : designed.bodies) {
        auto it = retry.bodies.find(name);
        if (it == retry.bodies.end() || !waiting.bodies.at(name).active) continue;
        const BodyState& got = it->second;
        const BodyState& waits = waiting.bodies.at(name);
        SCOPED_TRACE(name);
        EXPECT_NEAR(got.position.x, want.position.x, reach.pose);
        EXPECT_NEAR(got.position.y, want.position.y, reach.pose);
        EXPECT_LE(AngleApart(got.rotation, want.rotation), reach.pose)
            << got.rotation << " degrees, designed " << want.rotation;
        Vec2 speed = got.ownReset ? waits.velocity : Vec2{};
        EXPECT_NEAR(got.velocity.x, speed.x, reach.speed);
        EXPECT_NEAR(got.velocity.y, speed.y, reach.speed);
        EXPECT_NEAR(got.angular, got.ownReset ? waits.angular : 0, reach.turn);
        EXPECT_EQ(got.type, waits.type);
    }
    if (!hinges) return;
    EXPECT_EQ(retry.hinges.size(), waiting.hinges.size());
    for (auto& [name, angle] : retry.hinges)
        EXPECT_LE(AngleApart(angle, 0), reach.pose) << name << " joint angle";
}

class LevelResetTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        SessionOptions options;
        options.quietLog = true;
        options.ads = false;  // no interstitial after Restart to wait out
        session = std::make_unique<GameSession>(options);
        ASSERT_TRUE(session->ok()) << session->error();
        session->prefs().SetInt(PrefKeys::kLevel, GetParam().level - 1);
        session->prefs().SetInt(PrefKeys::kCountLvUnlock, GetParam().level - 1);
        session->Frame();
        std::string why;
        ASSERT_TRUE(session->PressButton("StartButton", &why)) << why;
        for (int f = 0; f < 120 && !LevelManager::Instance()->curLevel(); ++f) session->Frame();
        ASSERT_NE(LevelManager::Instance()->curLevel(), nullptr);
        designed = StateOf(*LevelManager::Instance()->curLevel());
        session->RunSeconds(0.5);  // waiting for the line
        waiting = StateOf(*LevelManager::Instance()->curLevel());
    }
    LevelState Now() { return StateOf(*LevelManager::Instance()->curLevel()); }
    // While the retry waits for its line, no motor starts that does not run on a fresh start.
    void ExpectMotorsAsTheyWait() {
        session->RunSeconds(0.5);
        EXPECT_EQ(Now().motors, waiting.motors);
    }
    // The retry once its next physics step has run: hinges are measured by the physics.
    LevelState OneStepOn() {
        while (!session->scene().FixedStepDue(engine::kFrameTime)) session->Frame();
        session->Frame();
        return Now();
    }
    // Frames until the attempt that is decided now is reset (at most `seconds`).
    bool UntilReset(double seconds) {
        GameController* gc = GameController::Instance();
        for (int f = 0; f < seconds * 60; ++f) {
            session->Frame();
            if (!gc->attemptDecided()) return true;
        }
        return false;
    }
    Stroke CarelessLine() {
        char file[32];
        std::snprintf(file, sizeof file, "%03d.json", GetParam().level);
        std::ifstream in(fs::path(INKGUARD_TEST_FIXTURES) / "fairness" / file);
        nlohmann::json lines = nlohmann::json::parse(in);
        Stroke s;
        std::string why;
        EXPECT_TRUE(ParseStroke(lines.at("loses").at(0), s, &why)) << why;
        return s;
    }

    std::unique_ptr<GameSession> session;
    LevelState designed, waiting;
};

TEST_P(LevelResetTest, ALostAttemptResetsToTheLevelAsDesigned) {
    GameController* gc = GameController::Instance();
    const auto& attempts = gc->attempts().records();
    PlayStroke(*session, CarelessLine());
    int countdown = LevelManager::Instance()->curLevel()->maxTimeCount;
    for (int f = 0; f < (countdown + 6) * 60 && attempts.empty(); ++f) session->Frame();
    ASSERT_EQ(attempts.size(), 1u) << "the careless line decides nothing";
    ASSERT_EQ(attempts[0].result, AttemptResult::Lost);
    ASSERT_TRUE(UntilReset(5)) << "the lost attempt is not reset";
    ExpectAsDesigned(designed, waiting, Now(), kAsReset, false);
    ExpectAsDesigned(designed, waiting, OneStepOn(), kOneStepOn, true);
    ExpectMotorsAsTheyWait();
}

// Restart as the window takes it (a tap: the reset comes with the frame's input, before its
// physics) and as a script presses it (between two frames).
TEST_P(LevelResetTest, RestartInTheMiddleOfAnAttemptResetsToTheLevelAsDesigned) {
    Stroke solution;
    std::string why;
    ASSERT_TRUE(LoadSolution(GetParam().level, solution, &why)) << why;
    for (bool tapped : {true, false}) {
        SCOPED_TRACE(tapped ? "tapped" : "pressed by a script");
        PlayStroke(*session, solution);
        session->RunSeconds(0.6);
        ASSERT_TRUE(GameController::Instance()->attempts().records().empty()) << "decided";
        ASSERT_TRUE(GameController::Instance()->played());
        // Each time with a physics step in the frame that follows the reset (a frame of 1/60 s
        // has a step of 1/50 s or none).
        auto stepDue = [&] {
            while (!session->scene().FixedStepDue(engine::kFrameTime)) session->Frame();
        };
        if (tapped) {
            session->PointerReference(true, {985, 95});  // the button sits at the top right
            session->Frame();
            stepDue();
            session->PointerReference(false, {985, 95});
        } else {
            stepDue();
            ASSERT_TRUE(session->PressButton("ResetButton", &why)) << why;
        }
        session->Frame();
        ASSERT_FALSE(GameController::Instance()->played()) << "Restart did not reset the attempt";
        ExpectAsDesigned(designed, waiting, Now(), kOneStepOn, true);
        ExpectMotorsAsTheyWait();
    }
}

// Until the line is lifted nothing of the level moves but what is meant to (a dart drifts): a
// plank does not tip while the player looks, so a line drawn late meets the level it was drawn
// for.
TEST_P(LevelResetTest, NothingTipsWhileTheLevelWaitsForItsLine) {
    session->RunSeconds(2.5);
    LevelState later = Now();
    for (auto& [name, want] : designed.bodies) {
        if (want.ownReset || !waiting.bodies.at(name).active) continue;
        SCOPED_TRACE(name);
        const BodyState& got = later.bodies.at(name);
        EXPECT_NEAR(got.position.x, want.position.x, kAsReset.pose);
        EXPECT_NEAR(got.position.y, want.position.y, kAsReset.pose);
        EXPECT_LE(AngleApart(got.rotation, want.rotation), kAsReset.pose) << got.rotation;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, LevelResetTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
