#include "app/Fairness.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <new>
#include <poll.h>
#include <pthread.h>
#include <sys/resource.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <sys/wait.h>
#include <unistd.h>

#include "actors/MainObjController.h"
#include "actors/Obstacles.h"
#include "app/Attempt.h"
#include "app/LevelCatalog.h"
#include "drawing/CameraController.h"
#include "drawing/DrawingLayers.h"
#include "drawing/GameView.h"
#include "engine/content/Resources.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "flow/GameController.h"
#include "flow/Level.h"
#include "flow/LevelManager.h"
#include "flow/Tags.h"

using nlohmann::json;

namespace {

// A screen stroke moves by pixels, y down.
engine::Vec2 InStrokeSpace(const Stroke& s, engine::Vec2 worldOffset) {
    // Converts an offset, not a position: only the scale and the direction of y change. One unit
    // is about 26.87 pixels, so a wobble of 0.3 units becomes about 8 pixels on a screen stroke.
    if (s.space == Stroke::Space::World) return worldOffset;
    return {worldOffset.x * kReferencePixelsPerUnit, -worldOffset.y * kReferencePixelsPerUnit};
}

// The inverse scale of InStrokeSpace, with no shift of the origin: pixel (540, 960) becomes about
// (20.1, -35.7), not the middle of the world. The difference of two screen points still comes out
// right in world units.
engine::Vec2 InWorldUnits(const Stroke& s, engine::Vec2 p) {
    if (s.space == Stroke::Space::World) return p;
    return {p.x / kReferencePixelsPerUnit, -p.y / kReferencePixelsPerUnit};
}

// The flat stroke of a careless player: three units long, in the first corner of the play area
// (as far out as the narrowest screen shows, below the level's texts) with nothing of the level
// near it.
Stroke CornerStroke(GameSession& session) {
    // Left ends of the candidate strokes, in order of preference: the two lower corners come
    // before the two upper ones.
    const engine::Vec2 corners[] = {{-18, -33}, {15, -33}, {-18, 14}, {15, 14}};
    const engine::SceneObject& level = LevelManager::Instance()->curLevel()->gameObject();
    auto& physics = engine::PhysicsWorld::Of(session.scene());
    // Probes seven overlapping circles of radius 1.5, one at each point the stroke will have, so
    // the clear zone also reaches 1.5 units past both ends. Colliders that do not belong to the
    // spawned level are ignored.
    auto empty = [&](engine::Vec2 left) {
        for (float dx = 0; dx <= 3; dx += 0.5f)
            for (engine::Collider* c : physics.OverlapCircleAll(left + engine::Vec2{dx, 0}, 1.5f))
                if (c->gameObject().transform().IsChildOf(level)) return false;
        return true;
    };
    // If no corner is empty, the first one is used all the same, so the trial still has a stroke
    // to play.
    engine::Vec2 at = corners[0];
    for (engine::Vec2 c : corners)
        if (empty(c)) {
            at = c;
            break;
        }
    Stroke s;
    for (float dx = 0; dx <= 3; dx += 0.5f) s.points.push_back(at + engine::Vec2{dx, 0});
    return s;
}

// The view every screen shows, centred on the camera.
struct View {
    engine::Vec2 centre, half;
    // The margin is the object's half extent, so the whole box must fit: with half.x 18, an object
    // at distance 17 with margin 1.5 reaches 18.5 and fails. Without a margin only the point
    // itself is tested. The small tolerance forgives rounding at the very edge.
    bool Holds(engine::Vec2 p, engine::Vec2 margin = {}) const {
        return std::fabs(p.x - centre.x) + margin.x <= half.x + 1e-3f &&
               std::fabs(p.y - centre.y) + margin.y <= half.y + 1e-3f;
    }
};

View SmallestView(GameSession& session) {
    auto* fit = session.scene().FindObjectOfType<CameraController>();
    engine::Camera* cam = engine::Camera::main();
    View v;
    if (cam) v.centre = cam->transform().position().xy();
    // Without a camera controller there is no narrowest screen to measure, so the view is made so
    // large that the tests in practice pass.
    v.half = fit ? fit->SmallestHalfView() : engine::Vec2{1e9f, 1e9f};
    return v;
}

// Half the extent of an object's picture along x and y, turned as the object is; a round one
// (with a circle collider, a wheel or a ball) looks the same however it is turned.
engine::Vec2 HalfExtent(const engine::SceneObject& o) {
    auto* sprite = o.GetComponent<engine::SpriteRenderer>();
    // An object without a sprite has no extent, so Holds tests just its position.
    if (!sprite) return {};
    engine::Vec2 scale = o.transform().lossyScale();
    // Mirrored objects have a negative scale; the absolute value keeps the extent positive.
    float w = std::fabs(sprite->size.x * scale.x) / 2, h = std::fabs(sprite->size.y * scale.y) / 2;
    if (o.GetComponent<engine::CircleCollider>()) return {std::max(w, h), std::max(w, h)};
    float a = o.transform().rotationDegrees() * 3.14159265f / 180;
    float c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
    // Half sides of the upright box around the turned rectangle. With w 2 and h 1, a turn of 90
    // degrees gives (1, 2), and 45 degrees gives about 2.12 both ways.
    return {c * w + s * h, s * w + c * h};
}

// What the player must see of a level when it opens: every character, hazard, target and goal,
// whole, even on the narrowest screen. The names of those that are not.
std::string NotInView(GameSession& session) {
    View view = SmallestView(session);
    std::string names;
    for (auto& o : session.scene().objects()) {
        bool needed = o->GetComponent<MainObjController>() || o->GetComponent<Obstacles>() ||
                      o->tag() == kFinishTag || o->tag() == kFinishDestroyTag;
        if (!needed || !o->activeInHierarchy()) continue;
        if (!view.Holds(o->transform().position().xy(), HalfExtent(*o)))
            names += (names.empty() ? "" : ", ") + o->name();
    }
    return names;
}

// A character to protect that left the screen is lost to the player, whatever the rule counts.
bool LivingMainOutOfView(GameSession& session) {
    View view = SmallestView(session);
    for (MainObjController* m : session.scene().FindObjectsOfType<MainObjController>())
        if (m->gameObject().tag() == kMainTag && !m->isDead &&
            !view.Holds(m->transform().position().xy()))
            return true;
    return false;
}

// Depends on nothing but the seed and the trial, so a trial gets the same wobble whichever worker
// plays it and in whatever order. For one seed, level 3, solution 1, index 4 adds 3104; the sums
// stay distinct as long as there are fewer than 100 jitter trials and fewer than 10 solutions.
uint64_t JitterSeed(uint64_t seed, const Trial& t) {
    return seed * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(t.level) * 1000u +
           static_cast<uint64_t>(t.solution) * 100u + static_cast<uint64_t>(t.index);
}

// The scribbles of a level: the grid's and each drop's own (apart from the jitter's).
uint64_t ScribbleSeed(uint64_t seed, int level, int drop) {
    return (seed ^ 0x5C81BB1Eull) * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(level) * 7919u +
           static_cast<uint64_t>(drop);
}

// A line through `corners` with a point about every `step` units (the first corner included).
Stroke Through(std::initializer_list<engine::Vec2> corners, float step = 0.35f) {
    Stroke s;
    const engine::Vec2* previous = nullptr;
    for (const engine::Vec2& c : corners) {
        if (previous) {
            float length = engine::Vec2::Distance(*previous, c);
            int n = std::max(1, static_cast<int>(std::ceil(length / step)));
            for (int i = 1; i <= n; ++i)
                s.points.push_back(*previous + (c - *previous) * (static_cast<float>(i) / n));
        } else {
            s.points.push_back(c);
        }
        previous = &c;
    }
    return s;
}

// Half an ellipse from angle `from` to `to` (degrees) about `centre`, a point every 0.35 units.
Stroke Arc(engine::Vec2 centre, engine::Vec2 radii, float from, float to) {
    Stroke s;
    const float length = 3.14159265f * std::sqrt((radii.x * radii.x + radii.y * radii.y) / 2) *
                         std::fabs(to - from) / 180;
    int n = std::max(2, static_cast<int>(std::ceil(length / 0.35f)));
    for (int i = 0; i <= n; ++i) {
        float a = (from + (to - from) * static_cast<float>(i) / n) * 3.14159265f / 180;
        s.points.push_back(centre + engine::Vec2{radii.x * std::cos(a), radii.y * std::sin(a)});
    }
    return s;
}

// Half the width and height of a shape.
engine::Vec2 ShapeHalfSize(Shape shape) {
    switch (shape) {
        case Shape::Wall:
            return {0, 3};
        case Shape::Roof:
            return {4, 1.5f};
        case Shape::RampUpLeft:
        case Shape::RampUpRight:
            return {4, 2};
        case Shape::Bridge:
            return {5, 0};
        case Shape::Cup:
            return {3, 1.5f};
    }
    return {};
}

// Points from `from` to `to` a step apart, centred in the room left over.
std::vector<float> Steps(float from, float to, float step) {
    std::vector<float> out;
    if (to < from) return out;
    int n = static_cast<int>(std::floor((to - from) / step + 1e-4f));
    float first = from + ((to - from) - static_cast<float>(n) * step) / 2;
    for (int i = 0; i <= n; ++i) out.push_back(first + static_cast<float>(i) * step);
    return out;
}

// Each goal (tagged Finish) and target (FinishDestroy) of the open level with a collider: its
// picture must be a goal's own (a "goal_" or "target_" picture) and hold the collider.
json GoalsOf(GameSession& session) {
    json goals = json::array();
    const engine::SceneObject& level = LevelManager::Instance()->curLevel()->gameObject();
    for (auto& o : session.scene().objects()) {
        bool goal = o->tag() == kFinishTag, target = o->tag() == kFinishDestroyTag;
        if ((!goal && !target) || !o->activeInHierarchy() || !o->transform().IsChildOf(level))
            continue;
        std::vector<engine::Collider*> colliders = o->GetComponents<engine::Collider>();
        if (colliders.empty()) continue;
        auto* sprite = o->GetComponent<engine::SpriteRenderer>();
        std::string picture = sprite && sprite->sprite ? sprite->sprite->resource : "";
        std::string file = picture.substr(picture.find_last_of('/') + 1);
        std::string what = std::string(goal ? "the goal " : "the target ") + o->name();
        json g = {{"name", o->name()}, {"picture", picture}, {"beyond", 0.0}, {"fault", ""}};
        if (picture.empty()) {
            g["fault"] = what + " has no picture of its own";
        } else if (file.rfind("goal_", 0) != 0 && file.rfind("target_", 0) != 0) {
            g["fault"] =
                what + " is drawn as " + file + ", not as a goal (a goal_ or target_ picture)";
        } else {
            engine::Vec2 centre = o->transform().position().xy(), half = HalfExtent(*o);
            float beyond = 0;
            for (engine::Collider* c : colliders) {
                engine::Vec2 lower, upper;
                if (!c->enabled() || !c->WorldBounds(lower, upper)) continue;
                beyond = std::max({beyond, centre.x - half.x - lower.x, upper.x - centre.x - half.x,
                                   centre.y - half.y - lower.y, upper.y - centre.y - half.y});
            }
            g["beyond"] = std::round(static_cast<double>(beyond) * 100) / 100;
            if (beyond > Fairness::kGoalSlack) {
                char text[64];
                std::snprintf(text, sizeof text, " reaches %.1f beyond its picture (", beyond);
                g["fault"] = what + text + file + ")";
            }
        }
        goals.push_back(g);
    }
    return goals;
}

}  // namespace

json TrialOutcome::ToJson() const {
    return {
        {"result", result}, {"decidedBy", decidedBy}, {"type", type},           {"frames", frames},
        {"time", time},     {"error", error},         {"notInView", notInView}, {"cut", cut}};
}

TrialOutcome TrialOutcome::FromJson(const json& j) {
    TrialOutcome o;
    o.result = j.value("result", o.result);
    o.decidedBy = j.value("decidedBy", o.decidedBy);
    o.type = j.value("type", o.type);
    o.frames = j.value("frames", 0);
    o.time = j.value("time", 0.0);
    o.error = j.value("error", o.error);
    o.notInView = j.value("notInView", o.notInView);
    o.cut = j.value("cut", false);
    return o;
}

std::string SolutionName(int level, int solution) {
    char name[64];
    // Level 7 gives "solutions/007.json" for solution 0 and "solutions/007-b.json" for any other
    // number.
    std::snprintf(name, sizeof name, "solutions/%03d%s.json", level, solution == 0 ? "" : "-b");
    return name;
}

bool LoadLevelSolution(int level, int solution, Stroke& out, std::string* why) {
    return LoadContentStroke(SolutionName(level, solution), out, why);
}

std::vector<Trial> TrialsOf(int level) {
    std::vector<Trial> trials;
    for (int s = 0; s < Fairness::kSolutions; ++s) {
        trials.push_back({level, Trial::Kind::Solution, s, 0});
        for (int k = 0; k < Fairness::kJitterTrials; ++k)
            trials.push_back({level, Trial::Kind::Jitter, s, k});
        trials.push_back({level, Trial::Kind::ShiftLeft, s, 0});
        trials.push_back({level, Trial::Kind::ShiftRight, s, 0});
        for (int k = 0; k < static_cast<int>(std::size(Fairness::kLateSeconds)); ++k)
            trials.push_back({level, Trial::Kind::Late, s, k});
    }
    trials.push_back({level, Trial::Kind::Tap, 0, 0});
    trials.push_back({level, Trial::Kind::Corner, 0, 0});
    trials.push_back({level, Trial::Kind::NoLine, 0, 0});
    return trials;
}

Stroke Jittered(const Stroke& stroke, float radius, uint64_t seed) {
    // A generator of its own, so the wobble neither uses up nor depends on the random numbers of
    // the game session.
    engine::Random random(seed);
    Stroke out = stroke;
    for (engine::Vec2& p : out.points) {
        // Uniform over the disc: the square root keeps the middle from crowding.
        float r = radius * std::sqrt(random.Value());
        float a = random.Range(0.0f, 2 * 3.14159265f);
        // The offset is drawn in world units and then converted, so a pixel stroke wobbles as far
        // in the world as a world stroke.
        p = p + InStrokeSpace(stroke, {r * std::cos(a), r * std::sin(a)});
    }
    return out;
}

Stroke Shifted(const Stroke& stroke, float dx) { return Moved(stroke, {dx, 0}); }

Stroke Moved(const Stroke& stroke, engine::Vec2 d) {
    Stroke out = stroke;
    for (engine::Vec2& p : out.points) p = p + InStrokeSpace(stroke, d);
    return out;
}

const char* ShapeName(Shape shape) {
    switch (shape) {
        case Shape::Wall:
            return "wall";
        case Shape::Roof:
            return "roof";
        case Shape::RampUpLeft:
            return "rampUpLeft";
        case Shape::RampUpRight:
            return "rampUpRight";
        case Shape::Bridge:
            return "bridge";
        case Shape::Cup:
            return "cup";
    }
    return "?";
}

Stroke Scribble(engine::Vec2 at, uint64_t seed) {
    engine::Random random(seed);
    bool leftward = random.Value() < 0.5f;
    Stroke s;
    const int n = Fairness::kScribblePoints;
    for (int i = 0; i < n; ++i) {
        int k = leftward ? n - 1 - i : i;
        float x = Fairness::kScribbleWidth * static_cast<float>(k) / (n - 1);
        float y = k % 2 ? Fairness::kScribbleHeight : 0.0f;
        s.points.push_back(
            at + engine::Vec2{x + random.Range(-0.1f, 0.1f), y + random.Range(-0.1f, 0.1f)});
    }
    return s;
}

std::vector<engine::Vec2> ScribbleGrid(const PlayArea& area, uint64_t seed) {
    engine::Random random(seed);
    const float step = Fairness::kScribbleStep;
    engine::Vec2 origin =
        area.lower + engine::Vec2{random.Range(0.0f, step), random.Range(0.0f, step)};
    std::vector<engine::Vec2> grid;
    for (float y = origin.y; y <= area.upper.y - Fairness::kScribbleHeight; y += step)
        for (float x = origin.x; x <= area.upper.x - Fairness::kScribbleWidth; x += step)
            grid.push_back({x, y});
    return grid;
}

std::vector<engine::Vec2> FingerOffsets() {
    std::vector<engine::Vec2> offsets;
    for (float dy : {-1.0f, 0.0f, 1.0f})
        for (float dx : {-1.5f, -0.75f, 0.0f, 0.75f, 1.5f}) offsets.push_back({dx, dy});
    return offsets;
}

Stroke ShapeStroke(Shape shape, engine::Vec2 c) {
    switch (shape) {
        case Shape::Wall:  // drawn downwards
            return Through({c + engine::Vec2{0, 3}, c + engine::Vec2{0, -3}});
        case Shape::Roof:  // an arch over its centre, open below
            return Arc(c + engine::Vec2{0, -1.5f}, {4, 3}, 180, 0);
        case Shape::RampUpLeft:
            return Through({c + engine::Vec2{-4, 2}, c + engine::Vec2{4, -2}});
        case Shape::RampUpRight:
            return Through({c + engine::Vec2{-4, -2}, c + engine::Vec2{4, 2}});
        case Shape::Bridge:
            return Through({c + engine::Vec2{-5, 0}, c + engine::Vec2{5, 0}});
        case Shape::Cup:  // open above
            return Arc(c + engine::Vec2{0, 1.5f}, {3, 3}, 180, 360);
    }
    return {};
}

std::vector<engine::Vec2> ShapePlaces(Shape shape, const PlayArea& area) {
    engine::Vec2 half = ShapeHalfSize(shape);
    std::vector<engine::Vec2> places;
    for (float y : Steps(area.lower.y + half.y, area.upper.y - half.y, Fairness::kShapeStep))
        for (float x : Steps(area.lower.x + half.x, area.upper.x - half.x, Fairness::kShapeStep))
            places.push_back({x, y});
    return places;
}

PlayArea PlayAreaOf(GameSession& session) {
    View view = SmallestView(session);
    PlayArea area;
    area.lower = view.centre - view.half + engine::Vec2{0, Fairness::kBanner};
    area.upper = view.centre + view.half - engine::Vec2{0, Fairness::kUnderTexts};
    return area;
}

bool TouchesNoDrawArea(GameSession& session, const Stroke& stroke) {
    auto& physics = engine::PhysicsWorld::Of(session.scene());
    const int forbidden = (1 << kNoDrawZoneLayer) | (1 << kNoDrawBodyLayer);
    // The drawing controller's own checks: the press within 0.1 of such an area fails, a drag
    // within 0.08 stops the line.
    for (engine::Vec2 p : stroke.points)
        if (!physics.OverlapCircleAll(InWorldUnits(stroke, p), 0.1f, forbidden).empty())
            return true;
    return false;
}

json MissingPieces(GameSession& session) {
    json missing = json::array();
    Level* level = LevelManager::Instance()->curLevel();
    if (!level) return missing;
    auto lacks = [&](const std::string& need, const std::string& advice) {
        missing.push_back({{"need", need}, {"advice", advice}});
    };
    std::map<std::string, int> tagged;
    for (auto& o : session.scene().objects())
        if (o->activeInHierarchy() && o->transform().IsChildOf(level->gameObject()))
            ++tagged[o->tag()];
    const std::string type = LevelTypeName(level->thisLevelType);
    if (level->thisLevelType == LevelType::Touching && tagged["Finish"] == 0)
        lacks("a " + type + " level needs a goal", "place a Goal flag: a hero wins by reaching it");
    if (level->thisLevelType == LevelType::SeesawBalance &&
        (!level->objectForType || !level->objectForType->GetComponent<engine::HingeJoint>()))
        lacks("a " + type + " level needs a seesaw",
              "place a Seesaw and name its plank in Seesaw plank");
    if (level->thisLevelType == LevelType::Normal) {
        // The rule counts these at the end of the countdown: fewer than it asks never win.
        struct Count {
            const char* row;
            int wanted;
            const char* tag;
            const char* one;
            const char* many;
            const char* place;
        };
        for (const Count& c :
             {Count{"Heroes to keep", level->mainCount, "main", "hero", "heroes", "a Hero"},
              Count{"Monsters to beat", level->enemyCount, "enemy", "monster", "monsters",
                    "a Monster"},
              Count{"Targets to break", level->finishCount, "FinishDestroy", "target", "targets",
                    "a Target crate"}}) {
            int has = tagged[c.tag];
            if (has >= c.wanted) continue;
            std::string n = std::to_string(c.wanted);
            lacks(std::string(c.row) + " is " + n + ": the level needs " + n + " " +
                      (c.wanted == 1 ? c.one : c.many),
                  "it has " + std::to_string(has) + ": place " + c.place + " or lower the count");
        }
    }
    return missing;
}

bool DrawingAllows(GameSession& session, const Stroke& stroke) {
    if (stroke.points.empty() || TouchesNoDrawArea(session, stroke)) return false;
    const engine::Input& input = session.scene().input();
    engine::Camera* cam = engine::Camera::main();
    if (input.uiClaim && cam) {
        engine::Vec2 first = InWorldUnits(stroke, stroke.points.front());
        engine::Vec3 screen = cam->WorldToScreenPoint({first.x, first.y, 0});
        if (input.uiClaim({screen.x, screen.y})) return false;
    }
    return true;
}

// Takes the worst point of either stroke, measured to the nearest place on the other line. Both
// directions are needed: a line from (0,0) to (1,0) lies wholly on one from (0,0) to (5,0), giving
// 0 one way, but the far end of the longer one is 4 away, so the result is 4.
float StrokesApart(const Stroke& a, const Stroke& b) {
    auto toSegments = [](const Stroke& s, engine::Vec2 p) {
        float best = INFINITY;
        for (size_t i = 0; i < s.points.size(); ++i) {
            engine::Vec2 u = InWorldUnits(s, s.points[i]);
            // The last point is paired with itself, which lets a stroke of a single point still be
            // measured as a segment of no length.
            engine::Vec2 v = InWorldUnits(s, s.points[std::min(i + 1, s.points.size() - 1)]);
            engine::Vec2 d = v - u;
            float len2 = d.x * d.x + d.y * d.y;
            // The clamp keeps the nearest place within the segment rather than on its endless
            // extension, and the length check avoids dividing by zero when both ends coincide.
            float t = len2 > 0 ? std::clamp(((p - u).x * d.x + (p - u).y * d.y) / len2, 0.0f, 1.0f)
                               : 0.0f;
            best = std::min(best, engine::Vec2::Distance(p, u + d * t));
        }
        return best;
    };
    float apart = 0;
    for (auto [from, to] : {std::pair{&a, &b}, std::pair{&b, &a}})
        for (engine::Vec2 p : from->points)
            apart = std::max(apart, toSegments(*to, InWorldUnits(*from, p)));
    return apart;
}

const Stroke* ProofSubject::Solution(int s, std::string* why) const {
    size_t i = static_cast<size_t>(s);
    // The errors list may be shorter than the solutions; an index beyond its end counts as no
    // error. The pointer returned points into this subject and lives no longer than its vector
    // stays unchanged.
    if (s >= 0 && i < solutions.size() && (i >= errors.size() || errors[i].empty()))
        return &solutions[i];
    // A recorded error is the first choice for the reason, then the solution's name, as in
    // "solution 1 is not drawn", then a general wording when there is no name either.
    if (why)
        *why = s >= 0 && i < errors.size() && !errors[i].empty()
                   ? errors[i]
                   : (s >= 0 && i < names.size() ? names[i] : "a solution") + " is not drawn";
    return nullptr;
}

ProofSubject ShippedSubject(int level) {
    std::string why;
    return ShippedSubject(level, ReadLevelCatalog(&why));
}

ProofSubject ShippedSubject(int level, const std::vector<LevelEntry>& catalog) {
    ProofSubject subject;
    subject.level = level;
    for (int s = 0; s < Fairness::kSolutions; ++s) {
        Stroke stroke;
        std::string why;
        subject.names.push_back(SolutionName(level, s));
        subject.errors.push_back(LoadLevelSolution(level, s, stroke, &why) ? "" : why);
        subject.solutions.push_back(stroke);
    }
    if (level >= 1 && static_cast<size_t>(level) <= catalog.size()) {
        const LevelEntry& entry = catalog[static_cast<size_t>(level - 1)];
        subject.question = entry.question;
        auto text = engine::Resources::ReadText(entry.file);
        if (text) subject.levelTemplate = json::parse(*text, nullptr, false);
        if (subject.levelTemplate.is_discarded()) subject.levelTemplate = json();
    }
    return subject;
}

ProofPlan PlanProof(const SessionOptions& options, const ProofSubject& subject, uint64_t seed) {
    ProofPlan plan;
    plan.level = subject.level;
    plan.trials = TrialsOf(subject.level);
    std::string why;
    auto session = GameSession::OpenLevel(options, subject.level, &why);
    if (!session) {
        plan.error = why;
        return plan;
    }
    PlayArea area = PlayAreaOf(*session);
    std::vector<engine::Vec2> drops = ScribbleGrid(area, ScribbleSeed(seed, subject.level, -1));
    for (size_t i = 0; i < drops.size(); ++i) {
        Trial t{subject.level, Trial::Kind::Scribble, 0, static_cast<int>(i)};
        t.at = drops[i];
        t.stroke = Scribble(drops[i], ScribbleSeed(seed, subject.level, static_cast<int>(i)));
        if (DrawingAllows(*session, t.stroke))
            plan.trials.push_back(t);
        else
            ++plan.scribblesRefused;
    }
    std::vector<engine::Vec2> offsets = FingerOffsets();
    for (size_t i = 0; i < offsets.size(); ++i) {
        Trial t{subject.level, Trial::Kind::Finger, 0, static_cast<int>(i)};
        t.at = offsets[i];
        plan.trials.push_back(t);
    }
    for (int k = 0; k < kShapeCount; ++k) {
        Shape shape = static_cast<Shape>(k);
        std::vector<engine::Vec2> places = ShapePlaces(shape, area);
        for (size_t i = 0; i < places.size(); ++i) {
            Trial t{subject.level, Trial::Kind::Shape, 0, static_cast<int>(i)};
            t.at = places[i];
            t.shape = shape;
            t.stroke = ShapeStroke(shape, places[i]);
            if (DrawingAllows(*session, t.stroke))
                plan.trials.push_back(t);
            else
                ++plan.shapesRefused[static_cast<size_t>(k)];
        }
    }
    plan.goals = GoalsOf(*session);
    plan.missing = MissingPieces(*session);
    return plan;
}

TrialOutcome PlayTrial(const SessionOptions& options, const ProofSubject& subject,
                       const Trial& trial, uint64_t seed) {
    TrialOutcome out;
    std::string why;
    auto session = std::make_unique<GameSession>(options);
    if (!session->ok() || !session->EnterLevel(trial.level, &why)) {
        out.error = session->ok() ? why : session->error();
        out.overBudget = !session->overBudget().empty();
        return out;
    }
    Level* level = LevelManager::Instance()->curLevel();
    out.type = LevelTypeName(level->thisLevelType);
    const double countdown = level->maxTimeCount;

    Stroke stroke;
    bool drawn = trial.kind != Trial::Kind::NoLine;
    if (trial.kind == Trial::Kind::Corner) {
        stroke = CornerStroke(*session);
    } else if (trial.kind == Trial::Kind::Scribble || trial.kind == Trial::Kind::Shape) {
        stroke = trial.stroke;
    } else if (drawn) {
        const Stroke* solution = subject.Solution(trial.solution, &why);
        if (!solution) {
            out.error = why;
            return out;
        }
        stroke = *solution;
    }
    switch (trial.kind) {
        case Trial::Kind::Jitter:
            stroke = Jittered(stroke, Fairness::kJitterRadius, JitterSeed(seed, trial));
            break;
        case Trial::Kind::ShiftLeft:
            stroke = Shifted(stroke, -Fairness::kShift);
            break;
        case Trial::Kind::ShiftRight:
            stroke = Shifted(stroke, Fairness::kShift);
            break;
        case Trial::Kind::Finger:
            stroke = Moved(stroke, trial.at);
            break;
        case Trial::Kind::Tap:  // where the solution begins
            stroke.points.resize(1);
            break;
        default:
            break;
    }
    // A solution, or a line a person means, may take a while to play out after the countdown's
    // start (a goal reached late is still reached); a line that should not win is watched
    // beyond the countdown.
    bool meant = trial.kind != Trial::Kind::Tap && trial.kind != Trial::Kind::Corner &&
                 trial.kind != Trial::Kind::NoLine && trial.kind != Trial::Kind::Scribble;
    if (trial.kind == Trial::Kind::NoLine) out.notInView = NotInView(*session);
    int frames = 0;
    if (trial.kind == Trial::Kind::Late)
        for (; frames < static_cast<int>(Fairness::kLateSeconds[trial.index] * engine::kFrameRate);
             ++frames)
            session->Frame();
    if (drawn) {
        out.cut = meant && TouchesNoDrawArea(*session, stroke);
        frames += PlayStroke(*session, stroke);
    }
    if ((trial.kind == Trial::Kind::Scribble || trial.kind == Trial::Kind::Shape) &&
        !GameController::Instance()->played()) {
        out.result = "refused";
        out.frames = frames;
        return out;
    }
    AttemptOutcome played = RunUntilDecided(
        *session, countdown + (meant ? 6.0 : Fairness::kNoLineExtraSeconds), frames);
    out.result = played.result;
    out.decidedBy = played.decidedBy;
    out.frames = played.frames;
    out.time = played.time;
    if (out.result == "win" && LivingMainOutOfView(*session)) out.result = "offscreen";
    if (!session->overBudget().empty()) {
        out.error = session->overBudget();
        out.overBudget = true;
    }
    return out;
}

namespace {

// The rules a level's "_checkExceptions" key excepts it from, each with why. A key that names no
// such rule, or gives no reason, is a fault: an exception is never silent.
std::map<std::string, std::string> ExceptionsOf(const json& level,
                                                const std::function<void(std::string)>& fault) {
    std::map<std::string, std::string> out;
    if (!level.is_object() || !level.contains("_checkExceptions")) return out;
    const json& all = level["_checkExceptions"];
    if (!all.is_object()) {
        fault("_checkExceptions is not an object of rules and reasons");
        return out;
    }
    for (auto& [rule, why] : all.items()) {
        if (std::find(kExceptableRules.begin(), kExceptableRules.end(), rule) ==
            kExceptableRules.end()) {
            std::string names;
            for (const std::string& r : kExceptableRules) names += (names.empty() ? "" : ", ") + r;
            fault("_checkExceptions names no rule \"" + rule + "\" (" + names + ")");
        } else if (!why.is_string() ||
                   why.get<std::string>().find_first_not_of(" ") == std::string::npos) {
            fault("_checkExceptions/" + rule + " says no reason");
        } else {
            out[rule] = why.get<std::string>();
        }
    }
    return out;
}

}  // namespace

json Judge(const ProofSubject& subject, const ProofPlan& plan,
           const std::vector<TrialOutcome>& outcomes) {
    const int level = subject.level;
    const std::vector<Trial>& trials = plan.trials;
    json row = {{"level", level}};
    json faults = json::array();
    json solutions = json::array();
    std::string type;
    auto said = [](const TrialOutcome& o) { return o.error.empty() ? o.result : "error"; };
    auto fault = [&](const std::string& text) {
        if (std::find(faults.begin(), faults.end(), text) == faults.end()) faults.push_back(text);
    };
    if (!plan.error.empty()) fault(plan.error);
    // What is missing comes first: it is why everything after it falls short.
    for (const json& m : plan.missing) fault(m["need"].get<std::string>());
    row["missing"] = plan.missing;
    std::map<std::string, std::string> excepted = ExceptionsOf(subject.levelTemplate, fault);
    // A rule's shortfall is a fault unless the level is excepted from the rule; either way the
    // rule is marked as failing.
    json rules = json::object();
    for (const std::string& r : kExceptableRules) rules[r] = "ok";
    auto ruleFault = [&](const std::string& rule, const std::string& text) {
        rules[rule] = excepted.count(rule) ? "excepted" : "fails";
        if (!excepted.count(rule)) fault(text);
    };
    for (int s = 0; s < Fairness::kSolutions; ++s)
        solutions.push_back({{"file", s < static_cast<int>(subject.names.size())
                                          ? subject.names[static_cast<size_t>(s)]
                                          : SolutionName(level, s)},
                             {"result", "none"},
                             {"jitterWins", 0},
                             {"shiftWins", 0}});
    int drops = 0, dropWins = 0, dropsRefused = plan.scribblesRefused;
    int placements = 0, fingerWins = 0;
    std::vector<int> places(kShapeCount, 0), placeWins(kShapeCount, 0),
        placesRefused = plan.shapesRefused;
    placesRefused.resize(kShapeCount, 0);
    // A trial that could not be played says why once; what it would have shown is not a fault
    // of its own.
    std::vector<bool> broken(Fairness::kSolutions, false);
    for (size_t i = 0; i < trials.size() && i < outcomes.size(); ++i) {
        const Trial& t = trials[i];
        const TrialOutcome& o = outcomes[i];
        if (type.empty()) type = o.type;
        bool won = o.error.empty() && o.result == "win";
        json& sol = solutions[static_cast<size_t>(t.solution)];
        std::string name = sol["file"].get<std::string>();
        if (!o.error.empty()) {
            fault(o.error);
            if (t.kind != Trial::Kind::Tap && t.kind != Trial::Kind::Corner &&
                t.kind != Trial::Kind::NoLine && t.kind != Trial::Kind::Scribble &&
                t.kind != Trial::Kind::Shape)
                broken[static_cast<size_t>(t.solution)] = true;
        }
        switch (t.kind) {
            case Trial::Kind::Solution:
                sol["result"] = said(o);
                sol["decidedBy"] = o.decidedBy;
                sol["time"] = o.time;
                sol["cut"] = o.cut;
                if (!won && o.error.empty())
                    fault(name + " does not win (" + said(o) + ")" +
                          (o.cut ? ": the line was cut by a no-draw area" : ""));
                break;
            case Trial::Kind::Jitter:
                sol["jitterWins"] = sol["jitterWins"].get<int>() + (won ? 1 : 0);
                break;
            case Trial::Kind::ShiftLeft:
            case Trial::Kind::ShiftRight:
                sol["shiftWins"] = sol["shiftWins"].get<int>() + (won ? 1 : 0);
                if (!won && o.error.empty()) {
                    char text[160];
                    std::snprintf(text, sizeof text, "%s moved %.1f %s does not win", name.c_str(),
                                  Fairness::kShift,
                                  t.kind == Trial::Kind::ShiftLeft ? "left" : "right");
                    fault(text);
                }
                break;
            case Trial::Kind::Tap:
                row["tap"] = said(o);
                if (won) fault("a tap wins");
                break;
            case Trial::Kind::Corner:
                row["corner"] = said(o);
                if (won) fault("a flat stroke in an empty corner wins");
                break;
            case Trial::Kind::NoLine:
                row["noLine"] = said(o);
                row["notInView"] = o.notInView;
                if (won) fault("waiting without a line wins");
                if (!o.notInView.empty())
                    fault("not wholly on the narrowest screen at the start: " + o.notInView);
                break;
            case Trial::Kind::Scribble:
                if (o.error.empty() && o.result == "refused") {
                    ++dropsRefused;
                } else if (o.error.empty()) {
                    ++drops;
                    dropWins += won ? 1 : 0;
                }
                break;
            case Trial::Kind::Finger:
                ++placements;
                fingerWins += won ? 1 : 0;
                break;
            case Trial::Kind::Late:
                if (!won && o.error.empty()) {
                    char text[160];
                    std::snprintf(text, sizeof text, "%s drawn after %.2f s does not win (%s)",
                                  name.c_str(), Fairness::kLateSeconds[t.index], said(o).c_str());
                    fault(text);
                }
                break;
            case Trial::Kind::Shape:
                if (o.error.empty() && o.result == "refused") {
                    ++placesRefused[static_cast<size_t>(t.shape)];
                } else if (o.error.empty()) {
                    ++places[static_cast<size_t>(t.shape)];
                    placeWins[static_cast<size_t>(t.shape)] += won ? 1 : 0;
                }
                break;
        }
    }
    for (size_t s = 0; s < solutions.size(); ++s) {
        const json& sol = solutions[s];
        if (!broken[s] && sol["jitterWins"].get<int>() < Fairness::kJitterWinsNeeded)
            fault(sol["file"].get<std::string>() + " wins " +
                  std::to_string(sol["jitterWins"].get<int>()) + " of " +
                  std::to_string(Fairness::kJitterTrials) + " wobbled (needs " +
                  std::to_string(Fairness::kJitterWinsNeeded) + ")");
    }

    const Stroke* a = subject.Solution(0, nullptr);
    const Stroke* b = subject.Solution(1, nullptr);
    if (a && b) {
        float apart = StrokesApart(*a, *b);
        row["apart"] = std::round(static_cast<double>(apart) * 100) / 100;
        if (apart < Fairness::kSolutionsApart) {
            char text[96];
            std::snprintf(text, sizeof text, "the two solutions lie %.1f apart (at least %.1f)",
                          apart, Fairness::kSolutionsApart);
            fault(text);
        }
    } else {
        row["apart"] = nullptr;  // a missing solution is a fault already
    }

    // Scribbles dropped anywhere.
    double share = drops > 0 ? static_cast<double>(dropWins) / drops : 0.0;
    row["scribbles"] = {{"drops", drops},
                        {"wins", dropWins},
                        {"share", std::round(share * 1000) / 1000},
                        {"notDrawable", dropsRefused}};
    if (share > Fairness::kScribbleShareAllowed) {
        char text[128];
        std::snprintf(text, sizeof text, "scribbles win %d of %d drops (%.1f %%, at most %.0f %%)",
                      dropWins, drops, share * 100, Fairness::kScribbleShareAllowed * 100);
        ruleFault("scribbles", text);
    }
    // A finger's width.
    row["finger"] = {{"placements", placements}, {"wins", fingerWins}};
    if (!broken[0] && placements > 0 && fingerWins < Fairness::kFingerWinsNeeded)
        ruleFault("finger", solutions[0]["file"].get<std::string>() + " wins " +
                                std::to_string(fingerWins) + " of " + std::to_string(placements) +
                                " moved up to a finger's width (needs " +
                                std::to_string(Fairness::kFingerWinsNeeded) + ")");
    // Shapes a person draws: how many ideas the level takes.
    json shapes = json::array();
    for (int k = 0; k < kShapeCount; ++k)
        shapes.push_back({{"shape", ShapeName(static_cast<Shape>(k))},
                          {"places", places[static_cast<size_t>(k)]},
                          {"wins", placeWins[static_cast<size_t>(k)]},
                          {"notDrawable", placesRefused[static_cast<size_t>(k)]}});
    row["shapes"] = shapes;
    // The goal is the goal.
    row["goals"] = plan.goals;
    for (const json& g : plan.goals)
        if (!g["fault"].get<std::string>().empty())
            ruleFault("goal", g["fault"].get<std::string>());
    // The question says the rule.
    std::vector<WinCondition> conditions = WinConditionsOf(subject.levelTemplate);
    json listed = json::array(), unsaid = json::array();
    for (const WinCondition& c : conditions) {
        listed.push_back(c.ToJson());
        if (c.mustBeSaid && !QuestionNames(subject.question, c)) unsaid.push_back(c.text);
    }
    row["question"] = subject.question;
    row["winCondition"] = WinConditionWords(conditions);
    row["conditions"] = listed;
    row["unsaid"] = unsaid;
    for (const json& u : unsaid)
        ruleFault("question", "the question does not say that " + u.get<std::string>());

    json exceptions = json::array();
    for (auto& [rule, why] : excepted)
        exceptions.push_back({{"rule", rule}, {"why", why}, {"needed", rules[rule] == "excepted"}});
    row["rules"] = rules;
    row["exceptions"] = exceptions;
    row["plays"] = trials.size();
    row["type"] = type;
    row["solutions"] = solutions;
    row["faults"] = faults;
    row["ok"] = faults.empty();
    return row;
}

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizedMemory = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizedMemory = true;
#else
constexpr bool kSanitizedMemory = false;
#endif
#else
constexpr bool kSanitizedMemory = false;
#endif

// How a worker says that an allocation failed under its memory limit.
constexpr int kWorkerOutOfMemory = 99;
// What the hard limits allow beyond a trial's budget.
constexpr double kCpuMarginSeconds = 10;
constexpr size_t kMemoryMarginBytes = size_t{512} << 20;

// The workers under way, for the stop signals' handler (which may only read plain memory).
constexpr int kMostWorkers = 256;
pid_t gWorkers[kMostWorkers];
volatile sig_atomic_t gWorkerSlots = 0;
constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

void EndWorkersAndGo(int sig) {
    const int n = gWorkerSlots;
    for (int i = 0; i < n; ++i)
        if (gWorkers[i] > 0) ::kill(gWorkers[i], SIGKILL);
    for (int i = 0; i < n; ++i)
        if (gWorkers[i] > 0) ::waitpid(gWorkers[i], nullptr, 0);
    ::signal(sig, SIG_DFL);
    ::raise(sig);  // delivered once the handler returns: the process ends as the signal says
}

// The process's data segment and mappings (VmData), in bytes; 0 when unknown.
size_t DataBytes() {
    size_t kib = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmData: %zu kB", &kib) == 1) break;
        std::fclose(f);
    }
    return kib * 1024;
}

// Sets the soft limit of `resource` to `value` (at most its hard limit).
void SoftLimit(int resource, rlim_t value) {
    rlimit r{};
    if (::getrlimit(resource, &r) != 0) return;
    r.rlim_cur = r.rlim_max != RLIM_INFINITY && value > r.rlim_max ? r.rlim_max : value;
    ::setrlimit(resource, &r);
}

// The limits of the job about to start: what the worker has used so far, and the job's share.
void LimitJob(const WorkerLimits& limits) {
    if (limits.cpuSeconds > 0) {
        rusage u{};
        ::getrusage(RUSAGE_SELF, &u);
        double used = static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
                      static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
        SoftLimit(RLIMIT_CPU, static_cast<rlim_t>(std::ceil(used + limits.cpuSeconds)));
    }
    if (limits.memoryBytes > 0 && !kSanitizedMemory)
        if (size_t data = DataBytes(); data > 0) SoftLimit(RLIMIT_DATA, data + limits.memoryBytes);
}

void OutOfMemory() { ::_exit(kWorkerOutOfMemory); }

// Why a worker stopped before its jobs were done, from its status.
std::string WhyStopped(int status, const WorkerLimits& limits) {
    char text[160];
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU) {
        std::snprintf(text, sizeof text,
                      "the trial ran out of time: a frame ran past %g s of processor time",
                      limits.cpuSeconds);
        return text;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kWorkerOutOfMemory) {
        std::snprintf(text, sizeof text, "the trial ran out of memory: more than %zu MiB",
                      limits.memoryBytes >> 20);
        return text;
    }
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return "the trial was killed by the system (out of time or memory)";
    if (WIFSIGNALED(status))
        return std::string("the trial stopped its worker (") + ::strsignal(WTERMSIG(status)) + ")";
    return "a trial was not played (its worker died)";
}

// One worker's share of the jobs: every workers-th one, played in order.
struct Slot {
    std::vector<size_t> jobs;
    size_t next = 0;  // the first of `jobs` not come back yet
    pid_t pid = -1;
    int fd = -1;
    std::string pending;  // the part of a line read so far
};

}  // namespace

WorkerLimits TrialLimits() {
    WorkerLimits limits;
    limits.cpuSeconds = Fairness::kTrialCpuSeconds + kCpuMarginSeconds;
    limits.memoryBytes = kSanitizedMemory ? 0 : Fairness::kTrialMemoryBytes + kMemoryMarginBytes;
    return limits;
}

// Each worker plays its jobs in order and writes one JSON line per job to its pipe; one that
// stops in the middle of a job leaves the rest of its share to a new worker.
std::vector<json> PlayInWorkers(size_t jobs, int workers, const std::function<json(size_t)>& play,
                                const WorkerRun& run) {
    std::vector<json> results(jobs);
    workers = std::clamp(workers, 1, kMostWorkers);
    std::vector<Slot> slots(static_cast<size_t>(workers));
    for (size_t i = 0; i < jobs; ++i) slots[i % slots.size()].jobs.push_back(i);
    size_t done = 0;
    auto ended = [&] {
        ++done;
        if (run.progress) run.progress(done, jobs);
    };
    std::cout.flush();
    std::fflush(nullptr);

    // While workers run, a stop signal ends them first; each is known before it can be missed.
    sigset_t stops, unblocked;
    sigemptyset(&stops);
    for (int sig : kStopSignals) sigaddset(&stops, sig);
    struct sigaction handler {
    }, before[std::size(kStopSignals)];
    handler.sa_handler = EndWorkersAndGo;
    sigemptyset(&handler.sa_mask);
    for (size_t k = 0; k < std::size(kStopSignals); ++k)
        ::sigaction(kStopSignals[k], &handler, &before[k]);
    gWorkerSlots = 0;
    for (pid_t& p : gWorkers) p = 0;
    gWorkerSlots = workers;
    const pid_t parent = ::getpid();

    auto spawn = [&](size_t w) {
        Slot& slot = slots[w];
        int fds[2];
        pid_t pid = -1;
        ::pthread_sigmask(SIG_BLOCK, &stops, &unblocked);
        if (::pipe(fds) == 0) {
            pid = ::fork();
            if (pid < 0) {
                ::close(fds[0]);
                ::close(fds[1]);
            }
        }
        if (pid == 0) {
            for (size_t k = 0; k < std::size(kStopSignals); ++k)
                ::sigaction(kStopSignals[k], &before[k], nullptr);
            ::pthread_sigmask(SIG_SETMASK, &unblocked, nullptr);
#ifdef __linux__
            // Never outlives the checker, however it ends.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) ::_exit(1);
#endif
            ::close(fds[0]);
            SoftLimit(RLIMIT_CORE, 0);  // a job cut short by a limit leaves no core file
            if (run.limits.memoryBytes > 0) std::set_new_handler(OutOfMemory);
            for (size_t k = slot.next; k < slot.jobs.size(); ++k) {
                const size_t i = slot.jobs[k];
                LimitJob(run.limits);
                std::string line = json{{"job", i}, {"outcome", play(i)}}.dump() + "\n";
                for (size_t put = 0; put < line.size();) {
                    ssize_t n = ::write(fds[1], line.data() + put, line.size() - put);
                    if (n <= 0) ::_exit(1);
                    put += static_cast<size_t>(n);
                }
            }
            ::_exit(0);
        }
        if (pid > 0) {
            ::close(fds[1]);
            slot.pid = pid;
            slot.fd = fds[0];
            slot.pending.clear();
            gWorkers[w] = pid;
        }
        ::pthread_sigmask(SIG_SETMASK, &unblocked, nullptr);
        if (pid < 0) {  // no process to spare: play the rest of this share here
            for (; slot.next < slot.jobs.size(); ++slot.next) {
                results[slot.jobs[slot.next]] = play(slot.jobs[slot.next]);
                ended();
            }
        }
    };
    for (size_t w = 0; w < slots.size(); ++w)
        if (!slots[w].jobs.empty()) spawn(w);

    for (;;) {
        std::vector<pollfd> open;
        std::vector<size_t> of;
        for (size_t w = 0; w < slots.size(); ++w)
            if (slots[w].fd >= 0) {
                open.push_back({slots[w].fd, POLLIN, 0});
                of.push_back(w);
            }
        if (open.empty()) break;
        if (::poll(open.data(), open.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (size_t k = 0; k < open.size(); ++k) {
            if (open[k].revents == 0) continue;
            const size_t w = of[k];
            Slot& slot = slots[w];
            char buf[4096];
            ssize_t n = ::read(slot.fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) {
                slot.pending.append(buf, static_cast<size_t>(n));
                for (size_t end; (end = slot.pending.find('\n')) != std::string::npos;) {
                    json line = json::parse(slot.pending.substr(0, end), nullptr, false);
                    slot.pending.erase(0, end + 1);
                    if (line.is_object() && line["job"].is_number_unsigned() &&
                        slot.next < slot.jobs.size() &&
                        line["job"].get<size_t>() == slot.jobs[slot.next]) {
                        results[slot.jobs[slot.next++]] = line["outcome"];
                        ended();
                    }
                }
                continue;
            }
            // The worker is gone: whatever it had not played, it stopped in the first of.
            ::close(slot.fd);
            slot.fd = -1;
            int status = 0;
            ::waitpid(slot.pid, &status, 0);
            gWorkers[w] = 0;
            if (slot.next < slot.jobs.size()) {
                const size_t job = slot.jobs[slot.next++];
                if (run.stopped) results[job] = run.stopped(job, WhyStopped(status, run.limits));
                ended();
                if (slot.next < slot.jobs.size()) spawn(w);
            }
        }
    }
    gWorkerSlots = 0;
    for (size_t k = 0; k < std::size(kStopSignals); ++k)
        ::sigaction(kStopSignals[k], &before[k], nullptr);
    return results;
}

std::vector<TrialOutcome> OutcomesFrom(const std::vector<json>& played, size_t from, size_t count) {
    std::vector<TrialOutcome> outcomes;
    // The range lets a caller cut one level's outcomes out of a longer list; it stops early at the
    // end of the list.
    for (size_t i = from; i < from + count && i < played.size(); ++i) {
        TrialOutcome o = played[i].is_object() ? TrialOutcome::FromJson(played[i]) : TrialOutcome{};
        if (!played[i].is_object()) o.error = "a trial was not played (its worker died)";
        outcomes.push_back(o);
    }
    return outcomes;
}

json ProveSubject(const SessionOptions& options, const ProofSubject& subject, uint64_t seed,
                  int workers, const std::function<void(size_t, size_t)>& progress) {
    ProofPlan plan = PlanProof(options, subject, seed);
    const std::vector<Trial>& trials = plan.trials;
    workers = std::max(1, std::min(workers, static_cast<int>(trials.size())));
    if (progress) progress(0, trials.size());
    // Once a trial has run out of its budget, the worker's other trials (of the same level) are
    // not played: each would spend the budget again. A worker cut short by a limit passes that
    // on to the worker that takes over its share.
    std::string spent;
    WorkerRun run;
    run.limits = TrialLimits();
    run.progress = progress;
    run.stopped = [&](size_t, const std::string& why) {
        spent = why;
        TrialOutcome o;
        o.error = why;
        return o.ToJson();
    };
    std::vector<json> played = PlayInWorkers(
        trials.size(), workers,
        [&](size_t i) {
            TrialOutcome o;
            if (spent.empty()) o = PlayTrial(options, subject, trials[i], seed);
            if (!spent.empty()) o.error = spent;
            if (o.overBudget) spent = o.error;
            return o.ToJson();
        },
        run);
    return Judge(subject, plan, OutcomesFrom(played, 0, played.size()));
}
