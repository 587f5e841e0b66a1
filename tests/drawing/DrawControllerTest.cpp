/*
 * Plays strokes against the draw controller headless: a scripted pointer presses, drags and lets
 * go while the scene runs frame by frame, and the tests check points, colliders, body, marker,
 * level and countdown. SetUp builds the UI and the level manager first, then the stage with
 * camera, marker and line. Pointer changes take effect only when a frame runs, so the helpers pair
 * the two. Most tests spawn a level before drawing, because a stroke let go without a live level
 * is thrown away. The last test leaves the fixture out and checks what the controller creates for
 * itself on a bare object.
 */
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

#include "drawing/DrawController.h"
#include "drawing/PointCheck.h"
#include "engine/content/Template.h"
#include "engine/core/Scene.h"
#include "engine/physics/CircleCollider.h"
#include "engine/platform/Log.h"
#include "engine/platform/Network.h"
#include "engine/platform/Prefs.h"
#include "flow/CountDown.h"
#include "flow/FlowRegistration.h"
#include "flow/GameController.h"
#include "flow/Level.h"
#include "flow/LevelManager.h"
#include "screens/Popups.h"
#include "screens/UIController.h"

using engine::Vec2;

namespace {

// A file that cannot be opened is not reported here: the stream yields no text and Parse receives
// an empty string under the fixture's name.
engine::TemplateRef LoadFixture(const std::string& name) {
    std::ifstream in(std::string(INKGUARD_TEST_FIXTURES) + "/drawing/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return engine::Templates::Parse(name, text.str());
}

// One 0.02 s frame is exactly one physics step, so frames and steps can be counted together.
constexpr double kFrame = 0.02;
constexpr float kWidth = 0.8f;  // lineWidth in stage.json

// The stage of stage.json (camera, marker, line) with a UI controller and a level manager whose
// one level is level.json. The camera shows 20 x 20 units on a 400 x 400 screen.
class DrawControllerTest : public ::testing::Test {
protected:
    // Runs once, ahead of the first SetUp, so the game's types are registered before any fixture
    // is loaded and instantiated.
    static void SetUpTestSuite() { RegisterGameTypes(); }

    void SetUp() override {
        engine::Log::SetQuiet(true);
        // Only a raw pointer is handed over; the fixture keeps ownership, so TearDown has to clear
        // it before the member is destroyed.
        engine::Prefs::SetCurrent(prefs.get());
        // Fixes the answer to "is there a network", so the no-internet popup does not depend on
        // the machine running the tests.
        engine::Network::SetReachableOverride(true);
        scene.input().screenWidth = 400;
        scene.input().screenHeight = 400;

        // Lifecycle calls are held back until ResumeLifecycle, by which time the UI has its popups
        // and the level manager its list of levels.
        scene.SuspendLifecycle();
        engine::SceneObject* uiObj = scene.CreateObject("UI");
        ui = uiObj->AddComponent<UIController>();
        engine::SceneObject* tips = scene.CreateObject("Tips", uiObj);
        tips->AddComponent<UIPopupTips>();
        tips->SetActive(false);
        ui->popupTips = tips->GetComponent<UIPopupTips>();
        engine::SceneObject* noNet = scene.CreateObject("NoInternet", uiObj);
        noNet->SetActive(false);
        ui->noInternetPopup = noNet;
        levels = scene.CreateObject("LevelManager")->AddComponent<LevelManager>();
        levels->lstLevel = {LoadFixture("level.json")};
        scene.ResumeLifecycle();

        engine::SceneObject* stage =
            engine::Templates::Instantiate(scene, LoadFixture("stage.json"));
        line = stage->transform().Find("Line");
        marker = stage->transform().Find("PointCheck");
        draw = line->GetComponent<DrawController>();
        camera = stage->transform().Find("Main Camera")->GetComponent<engine::Camera>();
        Frames(1);  // Start: InitDrag; the camera gets its fitted size
    }

    // These three settings live outside the fixture and would leak into the next test. An empty
    // optional removes the network override rather than forcing a value.
    void TearDown() override {
        engine::Network::SetReachableOverride(std::nullopt);
        engine::Prefs::SetCurrent(nullptr);
        engine::Log::SetQuiet(false);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(kFrame);
    }
    // Fifteen frames are 0.3 s, past the 0.2 s a new level takes to appear. A failed ASSERT here
    // ends only this helper, not the test that called it.
    void SpawnLevel() {
        levels->SpawnLevel();
        Frames(15);
        level = levels->curLevel();
        ASSERT_NE(level, nullptr);
    }
    // Takes world units and feeds the input in pixels, relying on the fitted camera size from
    // SetUp's frame. Nothing reacts until the next frame; the position is remembered as the start
    // for DragTo and the place for Release.
    void Pointer(bool down, Vec2 world) {
        pointer = world;
        engine::Vec3 s = camera->WorldToScreenPoint({world.x, world.y, 0});
        scene.input().SetRawPointer(down, {s.x, s.y});
    }
    void Press(Vec2 world) {
        Pointer(true, world);
        Frames(1);
    }
    /// Moves the held pointer to `to` in `frames` even steps, one frame each.
    void DragTo(Vec2 to, int frames) {
        // A copy is needed because Pointer overwrites the member at each step; reading the member
        // in the loop would make the steps compound.
        Vec2 from = pointer;
        for (int i = 1; i <= frames; ++i) {
            // From (-3, 0) to (0, 2) in 12 frames, the finger moves 0.25 in x and about 0.167 in y
            // per frame, and the last step lands on the target.
            Pointer(true,
                    from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
            Frames(1);
        }
    }
    // Lifts the finger where it last was, so letting go adds no movement of its own.
    void Release() {
        Pointer(false, pointer);
        Frames(1);
    }
    /// Lifts the finger without finishing the line, so that the level stays unstarted.
    void Discard() {
        // Reset comes first so that the release finds no points; in the other order a stroke of
        // two or more points would become a finished line.
        draw->Reset();
        Release();
    }
    Vec2 MarkerPos() const { return marker->GetComponent<PointCheck>()->rb->position(); }
    GameController& game() const { return *GameController::Instance(); }
    // The level counts as started once its onPlay object is active; a missing level or object
    // reads as not started.
    bool LevelStarted() const { return level && level->onPlay && level->onPlay->activeSelf(); }
    std::vector<engine::CircleCollider*> EndCaps() const {
        return line->GetComponents<engine::CircleCollider>();
    }
    // The state before any stroke. The edge collider then holds two coincident points at the
    // origin instead of an empty list.
    void ExpectReady() const {
        EXPECT_EQ(draw->pointsCount, 0);
        EXPECT_TRUE(draw->points().empty());
        EXPECT_EQ(draw->lineRenderer()->positionCount(), 0);
        EXPECT_EQ(draw->edgeCollider2D()->points(), (std::vector<Vec2>{{0, 0}, {0, 0}}));
        EXPECT_FALSE(draw->isDrawing);
        EXPECT_FALSE(draw->beginFail);
        EXPECT_FALSE(draw->drawed);
        EXPECT_FALSE(game().played());
        EXPECT_TRUE(marker->activeSelf());
    }

    // Members are destroyed in reverse order, so the scene goes before the preferences and the log
    // capture.
    engine::Log::Capture log;
    std::unique_ptr<engine::Prefs> prefs = engine::Prefs::InMemory();
    engine::Scene scene;
    UIController* ui = nullptr;
    LevelManager* levels = nullptr;
    // Refreshed by the SpawnLevel helper. After a direct call to levels->SpawnLevel() it still
    // points to the old level, so it must be read again before use.
    Level* level = nullptr;
    engine::SceneObject* line = nullptr;
    engine::SceneObject* marker = nullptr;
    DrawController* draw = nullptr;
    engine::Camera* camera = nullptr;
    Vec2 pointer;
};

TEST_F(DrawControllerTest, SceneValuesAreInForceAfterStart) {
    // A half height of 10 on a 400-pixel screen gives 20 pixels per unit.
    EXPECT_FLOAT_EQ(camera->orthographicSize, 10.0f);
    EXPECT_FLOAT_EQ(draw->pointsMinDistance, 0.25f);
    EXPECT_FLOAT_EQ(draw->lineRenderer()->startWidth, kWidth);
    EXPECT_FLOAT_EQ(draw->lineRenderer()->endWidth, kWidth);
    EXPECT_FLOAT_EQ(draw->circleColliderRadius, kWidth * 0.5f);
    EXPECT_FLOAT_EQ(draw->edgeCollider2D()->edgeRadius(), kWidth * 0.5f);
    EXPECT_EQ(draw->lineRenderer()->colorGradient, draw->lineColor);
    EXPECT_EQ(draw->lineColor.keys.size(), 2u);
    EXPECT_TRUE(draw->lineRenderer()->useWorldSpace);
    EXPECT_TRUE(draw->rigidbody2D()->isKinematic());
    EXPECT_EQ(DrawController::Instance(), draw);
    ExpectReady();
}

// One point makes no line: the release puts the controller back to its ready state, and neither
// the level nor the countdown starts.
TEST_F(DrawControllerTest, TapRecordsAtMostOnePointAndReleaseClearsIt) {
    SpawnLevel();
    Press({0, 0});
    Frames(5);
    EXPECT_LE(draw->pointsCount, 1);
    Release();
    ExpectReady();
    EXPECT_EQ(draw->rigidbody2D()->bodyType(), engine::BodyType::Static);
    EXPECT_FALSE(LevelStarted());
    EXPECT_TRUE(CountDown::Instance()->endGame);
}

TEST_F(DrawControllerTest, ReleaseTurnsTheStrokeIntoAFallingLineAndStartsTheLevel) {
    SpawnLevel();
    Press({-3, 0});
    // The path is about 3.61 units long, so each frame moves the finger 0.30, more than the 0.25
    // minimum between points.
    DragTo({0, 2}, 12);
    // For gaps under one unit the marker moves 1.4 times the gap, so the error shrinks to 0.4 of
    // itself each frame, to under 3% after four.
    Frames(4);  // let the marker catch up

    // While drawing: renderer, point list and edge collider agree; the edge has half the width.
    ASSERT_GE(draw->pointsCount, 2);
    EXPECT_EQ(draw->lineRenderer()->positionCount(), draw->pointsCount);
    EXPECT_EQ(static_cast<int>(draw->points().size()), draw->pointsCount);
    EXPECT_EQ(draw->edgeCollider2D()->points(), draw->points());
    EXPECT_FLOAT_EQ(draw->edgeCollider2D()->edgeRadius(), kWidth * 0.5f);
    // The round ends are added on release, so none may exist during the stroke.
    EXPECT_TRUE(EndCaps().empty());
    for (size_t i = 1; i < draw->points().size(); ++i)
        EXPECT_GE(Vec2::Distance(draw->points()[i], draw->points()[i - 1]), 0.25f);
    // With a live level the line wears this material; without one it falls back to its own,
    // DrawTestInk, as a later test shows.
    EXPECT_EQ(draw->rigidbody2D()->sharedMaterial()->name, "DrawTestIce");
    EXPECT_EQ(draw->edgeCollider2D()->sharedMaterial()->name, "DrawTestIce");

    Release();
    // A copy, because the end of the test compares the controller's list with it after further
    // touches.
    const std::vector<Vec2> points = draw->points();
    EXPECT_TRUE(draw->drawed);
    EXPECT_FALSE(draw->isDrag);
    EXPECT_FALSE(draw->isDrawing);
    EXPECT_TRUE(game().played());
    EXPECT_TRUE(LevelStarted());
    EXPECT_FALSE(CountDown::Instance()->endGame);
    // The allowance of 0.05 s covers up to two frames of 0.02 s already counted down.
    EXPECT_NEAR(CountDown::Instance()->timer, 30.0f, 0.05f);
    EXPECT_FALSE(marker->activeSelf());
    EXPECT_FALSE(draw->lineRenderer()->useWorldSpace);
    EXPECT_EQ(draw->rigidbody2D()->bodyType(), engine::BodyType::Dynamic);
    // The edge thickens on release from 0.5 to 0.6 of the width, here 0.4 to 0.48, while the end
    // caps keep 0.4.
    EXPECT_FLOAT_EQ(draw->edgeCollider2D()->edgeRadius(), kWidth * 0.6f);
    auto caps = EndCaps();
    ASSERT_EQ(caps.size(), 2u);
    EXPECT_EQ(caps[0]->offset(), points.front());
    EXPECT_EQ(caps[1]->offset(), points.back());
    for (auto* cap : caps) EXPECT_FLOAT_EQ(cap->radius(), kWidth * 0.5f);

    // The body falls; the drawn line goes with it, its points unchanged in local space.
    Frames(10);
    EXPECT_LT(line->transform().position().y, -0.05f);
    EXPECT_EQ(draw->lineRenderer()->GetPosition(0).xy(), points.front());
    EXPECT_LT(draw->lineRenderer()->WorldPosition(0).y, points.front().y);

    // Until the level is set up again, touches do nothing.
    Press({-2, -2});
    DragTo({2, -2}, 10);
    Release();
    EXPECT_EQ(draw->points(), points);
    EXPECT_FALSE(draw->isDrag);
}

TEST_F(DrawControllerTest, NextLevelAfterAFinishedLineDrawsFromTheOrigin) {
    SpawnLevel();
    Press({-3, 0});
    DragTo({0, 2}, 12);
    Release();
    Frames(20);  // the line falls and leaves the origin
    // Without this the later check for the origin would prove nothing, as the line might never
    // have left it.
    ASSERT_LT(line->transform().position().y, -0.1f);

    // Moving on runs only Reset: the finished line's state stays until the stroke begins.
    levels->SpawnLevel();
    ui->ShowMain();
    // Spawns once more and waits, which also moves `level` on from the one already played.
    SpawnLevel();
    EXPECT_TRUE(draw->drawed);
    EXPECT_FALSE(draw->lineRenderer()->useWorldSpace);
    Press({-3, 1});
    // The press itself brings the body back. Points are recorded in world space but read as local
    // after release, so a leftover offset or turn would shift the new line.
    EXPECT_EQ(line->transform().position(), (engine::Vec3{0, 0, 0}));
    EXPECT_FLOAT_EQ(line->transform().rotationDegrees(), 0.0f);
    DragTo({1, 1}, 12);
    Frames(4);
    Release();
    ASSERT_GE(draw->pointsCount, 2);
    EXPECT_TRUE(LevelStarted());
    for (int i = 0; i < draw->pointsCount; ++i) {
        EXPECT_NEAR(draw->lineRenderer()->WorldPosition(i).x,
                    draw->points()[static_cast<size_t>(i)].x, 1e-4f);
        EXPECT_NEAR(draw->lineRenderer()->WorldPosition(i).y, 1.0f, 1e-3f);
    }
    // Two and not four: the caps of the earlier line are gone.
    EXPECT_EQ(EndCaps().size(), 2u);
}

// beginFail is the flag expected right after the press; stopped means that the same frame also
// ends the drag and the drawing.
struct ForbiddenStart {
    const char* name;
    Vec2 press;  // the forbidden circles are of radius 1 around (5, 0) and (-5, 5)
    bool beginFail;
    bool stopped;
};

TEST_F(DrawControllerTest, TouchNearForbiddenAreaAtStart) {
    // The gap is the distance to the centre less the radius of 1. (-5, 6.05) lies 1.05 from (-5,
    // 5), a gap of 0.05, inside both limits; (3.91, 0) lies 1.09 from (5, 0), a gap of 0.09,
    // between them.
    const ForbiddenStart cases[] = {
        {"inside layer 10", {5, 0}, true, true},
        {"0.05 off layer 11", {-5, 6.05f}, true, true},
        // Within 0.1 but not 0.08: the start fails, the drag check of the same frame is free,
        // so the marker jumps to the finger and drawing goes on.
        {"0.09 off layer 10", {3.91f, 0}, false, false},
        {"on an ordinary layer", {-5, -5}, false, false},
    };
    SpawnLevel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Press(c.press);
        EXPECT_EQ(draw->beginFail, c.beginFail);
        EXPECT_EQ(draw->isDrag, !c.stopped);
        EXPECT_EQ(draw->isDrawing, !c.stopped);
        // The marker jumps to the finger on a press, even a refused one; the speed limit applies
        // to the chase afterwards.
        EXPECT_LT(Vec2::Distance(MarkerPos(), c.press), 1e-3f);
        // Away from everything forbidden: a stopped touch stays stopped.
        DragTo({0, -2}, 10);
        Frames(5);
        if (c.stopped) {
            EXPECT_EQ(draw->pointsCount, 0);
            EXPECT_FALSE(draw->isDrag);
        } else {
            ASSERT_GE(draw->pointsCount, 2);
            EXPECT_LT(Vec2::Distance(draw->points().front(), c.press), 1e-3f);
        }
        // Keeps the level unstarted, so the cases can share one spawn.
        Discard();
    }
}

TEST_F(DrawControllerTest, DraggingIntoForbiddenAreaStopsRecordingAndReleaseFinishesTheLine) {
    SpawnLevel();
    Press({0, 0});
    DragTo({4.5f, 0}, 15);  // into the layer-10 circle, whose edge is at x = 4
    EXPECT_FALSE(draw->isDrag);
    EXPECT_FALSE(draw->isDrawing);
    const int kept = draw->pointsCount;
    ASSERT_GE(kept, 2);
    for (const Vec2& p : draw->points()) EXPECT_LT(p.x, 4.0f);

    DragTo({0, -3}, 10);  // back to free space: still stopped
    EXPECT_EQ(draw->pointsCount, kept);
    EXPECT_FALSE(draw->isDrag);

    // A stroke cut short still counts: with at least two points kept, lifting the finger finishes
    // it just as if it had not been stopped.
    Release();
    EXPECT_TRUE(draw->drawed);
    EXPECT_EQ(draw->pointsCount, kept);
    EXPECT_TRUE(game().played());
    EXPECT_TRUE(LevelStarted());
}

// A scribble goes on only up to the cap on a line's points, then waits for the finger to lift.
TEST_F(DrawControllerTest, ScribbleStopsAtThePointCapAndReleaseFinishesTheLine) {
    SpawnLevel();
    Press({-2, 3});
    // Each pass sweeps 6 units in steps of 0.6, and the drift of 0.02 per pass keeps x between -2
    // and -0.42, clear of the forbidden circles. The limit of 80 passes ends the loop even if the
    // cap never takes hold.
    for (int pass = 0; pass < 80 && draw->isDrag; ++pass)
        DragTo({-2 + 0.02f * pass, pass % 2 ? 3.0f : -3.0f}, 10);
    EXPECT_FALSE(draw->isDrag);
    EXPECT_EQ(draw->pointsCount, DrawController::kMaxLinePoints);
    EXPECT_EQ(draw->edgeCollider2D()->points().size(),
              static_cast<size_t>(DrawController::kMaxLinePoints));
    DragTo({-2, 0}, 10);
    EXPECT_EQ(draw->pointsCount, DrawController::kMaxLinePoints);

    Release();
    EXPECT_TRUE(draw->drawed);
    EXPECT_TRUE(LevelStarted());
}

TEST_F(DrawControllerTest, PauseIgnoresTouchesAndStepsAndTheStrokeGoesOnAfterIt) {
    SpawnLevel();
    game().setPause(true);
    // A press made during a pause must not begin a stroke, neither now nor once the pause is over.
    Press({0, 0});
    EXPECT_FALSE(draw->isDrag);
    Release();

    game().setPause(false);
    Press({0, 0});
    DragTo({2, 0}, 5);
    const int before = draw->pointsCount;
    const Vec2 markerBefore = MarkerPos();
    ASSERT_GE(before, 1);

    game().setPause(true);
    DragTo({2, 3}, 10);
    Release();  // ignored: the stroke keeps its flags
    EXPECT_EQ(draw->pointsCount, before);
    EXPECT_EQ(MarkerPos(), markerBefore);
    EXPECT_TRUE(draw->isDrag);
    EXPECT_TRUE(draw->isDrawing);
    EXPECT_FALSE(draw->drawed);

    game().setPause(false);
    // The finger is already up, yet the drag goes on. A gap of about 3 units closes by 1.4 twice,
    // then 0.2 shrinks to 0.4 of itself per frame, far below 0.05 by the tenth.
    Frames(10);  // the marker chases the last pointer position
    EXPECT_GT(draw->pointsCount, before);
    EXPECT_LT(Vec2::Distance(MarkerPos(), {2, 3}), 0.05f);
    // The release during the pause was lost, so a fresh press and release is needed to finish the
    // stroke.
    Press({2, 3});
    Release();
    EXPECT_TRUE(draw->drawed);
    EXPECT_TRUE(LevelStarted());
}

TEST_F(DrawControllerTest, TutorialHidesExactlyAtTheSecondPoint) {
    SpawnLevel();
    engine::SceneObject* tutorial = level->tutorial.get();
    ASSERT_TRUE(tutorial->activeSelf());
    Press({0, 0});
    // Holding still adds nothing after the first point, since the marker has not moved the minimum
    // distance.
    Frames(3);
    EXPECT_EQ(draw->pointsCount, 1);
    EXPECT_TRUE(tutorial->activeSelf());
    Pointer(true, {0, 2});
    // The tutorial is checked before each frame and the point count after it, which pins the
    // hiding to the very frame that adds the second point.
    for (int i = 0; i < 20 && draw->pointsCount < 2; ++i) {
        EXPECT_TRUE(tutorial->activeSelf());
        Frames(1);
    }
    EXPECT_EQ(draw->pointsCount, 2);
    EXPECT_FALSE(tutorial->activeSelf());
}

TEST_F(DrawControllerTest, MarkerChasesTheFingerAtBoundedSpeed) {
    struct Case {
        float distance;
        float step;  // min(70 d, 70) x 0.02
    };
    // At 1.0 the speed is 70, so one step covers 1.4 and overshoots by 0.4; at 0.5 it is 35,
    // giving 0.7. Beyond one unit the speed stays at 70, so 8.0 also gives 1.4.
    const Case cases[] = {{8.0f, 1.4f}, {1.0f, 1.4f}, {0.5f, 0.7f}, {0.1f, 0.14f}};
    SpawnLevel();
    Press({0, -8});
    Frames(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        Vec2 start = MarkerPos();
        Pointer(true, start + Vec2{0, c.distance});
        Frames(1);
        EXPECT_NEAR(Vec2::Distance(MarkerPos(), start), c.step, 1e-3f);
        EXPECT_NEAR(MarkerPos().x, start.x, 1e-4f);
        // Putting the finger on the marker brings it to rest, so the next case measures from a
        // still start.
        Pointer(true, MarkerPos());
        Frames(3);
    }

    // The line follows the marker's path: a flick is recorded in 1.4-unit steps.
    Discard();
    Press({-8, -8});
    Frames(1);
    Pointer(true, {8, -8});
    // Five steps cover at most 7 of the 16 units, so the marker is still at full speed and the
    // recorded gaps are equal.
    Frames(5);
    const auto& pts = draw->points();
    ASSERT_GE(pts.size(), 4u);
    for (size_t i = 1; i < pts.size(); ++i) EXPECT_NEAR(pts[i].x - pts[i - 1].x, 1.4f, 1e-3f);
}

TEST_F(DrawControllerTest, PopupsStopRecordingButNotTouchHandling) {
    struct Case {
        const char* name;
        std::function<void(bool)> show;
    };
    const Case cases[] = {
        {"no internet", [](bool on) { engine::Network::SetReachableOverride(!on); }},
        {"hint tip", [this](bool on) { ui->popupTips->gameObject().SetActive(on); }},
    };
    SpawnLevel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.show(true);
        Frames(1);
        Press({-2, 0});
        EXPECT_TRUE(draw->isDrag);
        EXPECT_TRUE(draw->isDrawing);
        EXPECT_LT(Vec2::Distance(MarkerPos(), {-2, 0}), 1e-3f);
        DragTo({1, 0}, 8);
        // Under a popup the touch is accepted and the marker jumps to the press, but then it
        // neither follows the finger nor leaves points.
        EXPECT_EQ(draw->pointsCount, 0);
        EXPECT_LT(Vec2::Distance(MarkerPos(), {-2, 0}), 1e-3f);

        c.show(false);
        // The finger is still held at (1, 0), so the marker sets off from (-2, 0) and recording
        // begins without a new press.
        Frames(6);
        EXPECT_GE(draw->pointsCount, 2);
        Discard();
    }
}

TEST_F(DrawControllerTest, StrokeWithoutLiveLevelIsDiscarded) {
    // Before the first spawn.
    Press({-3, 0});
    DragTo({0, 2}, 10);
    EXPECT_GE(draw->pointsCount, 2);
    // Logged once for the stroke, not once per frame or point.
    EXPECT_EQ(log.Count("DrawController: no current level, the line takes its own material"), 1u);
    EXPECT_EQ(draw->rigidbody2D()->sharedMaterial()->name, "DrawTestInk");
    Release();
    ExpectReady();

    // Released in the frame a new spawn begins (the old level is only marked for destruction),
    // and in the 0.2 s before the new level exists.
    for (int framesAfterSpawn : {0, 1}) {
        SCOPED_TRACE(framesAfterSpawn);
        SpawnLevel();
        Press({-3, 0});
        DragTo({0, 2}, 10);
        ASSERT_GE(draw->pointsCount, 2);
        levels->SpawnLevel();
        Frames(framesAfterSpawn);
        Release();
        EXPECT_EQ(levels->curLevel(), nullptr);
        ExpectReady();
        EXPECT_TRUE(CountDown::Instance()->endGame);
    }

    // The next level plays normally.
    Frames(15);
    // Read by hand, because the spawn from the last pass of the loop is the one awaited; the
    // helper would start another.
    level = levels->curLevel();
    ASSERT_NE(level, nullptr);
    Press({-3, 0});
    DragTo({0, 2}, 10);
    Release();
    EXPECT_TRUE(draw->drawed);
    EXPECT_TRUE(LevelStarted());
}

// Neither stage nor UI exists here, so the values come from the controller's own defaults and not
// from stage.json.
TEST(DrawControllerCreation, MissingPiecesAreCreatedWithDefaults) {
    engine::Scene scene;
    engine::SceneObject* camObj = scene.CreateObject("cam");
    auto* cam = camObj->AddComponent<engine::Camera>();
    auto* draw = scene.CreateObject("line")->AddComponent<DrawController>();
    ASSERT_NE(draw->lineRenderer(), nullptr);
    EXPECT_EQ(draw->lineRenderer()->positionCount(), 0);
    EXPECT_EQ(draw->lineRenderer()->materialName, "Sprites/Default");
    EXPECT_EQ(draw->lineRenderer()->colorGradient.Evaluate(0), engine::Color::Black());
    EXPECT_EQ(draw->lineRenderer()->colorGradient.Evaluate(1), engine::Color::Black());
    EXPECT_FLOAT_EQ(draw->lineRenderer()->startWidth, 0.1f);
    EXPECT_TRUE(draw->lineRenderer()->useWorldSpace);
    ASSERT_NE(draw->edgeCollider2D(), nullptr);
    ASSERT_NE(draw->rigidbody2D(), nullptr);
    // With no gravity the empty line stays where it is until a stroke is finished.
    EXPECT_FLOAT_EQ(draw->rigidbody2D()->gravityScale(), 0.0f);
    // No camera was assigned: the controller found the one already in the scene.
    EXPECT_EQ(draw->m_Camera.get(), cam);
}

}  // namespace
