/*
 * Proves a level by playing it under a fixed list of trials and judging the outcomes into one JSON
 * row. TrialsOf sets the list and its order, PlayTrial opens a new game session for one trial,
 * prepares the stroke and runs until the level is decided, and PlayInWorkers spreads such plays
 * over forked processes that send JSON back through pipes. Judge builds the same list again and
 * matches outcomes to trials by position alone, so the order must not change between playing and
 * judging. ProveSubject ties these steps together.
 */
#include "app/Fairness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "actors/MainObjController.h"
#include "actors/Obstacles.h"
#include "app/Attempt.h"
#include "app/LevelCatalog.h"
#include "drawing/CameraController.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "flow/Level.h"
#include "flow/LevelManager.h"

using nlohmann::json;

namespace {

// Pixels of the 1080 x 1920 reference screen per world unit (camera half-height 35.73).
constexpr float kReferencePixelsPerUnit = 1920.0f / (2 * 35.73f);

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
                      o->tag() == "Finish" || o->tag() == "FinishDestroy";
        // Inactive objects are skipped, since they are not shown when the level opens.
        if (!needed || !o->activeInHierarchy()) continue;
        if (!view.Holds(o->transform().position().xy(), HalfExtent(*o)))
            names += (names.empty() ? "" : ", ") + o->name();
    }
    return names;
}

// A character to protect that left the screen is lost to the player, whatever the rule counts.
bool LivingMainOutOfView(GameSession& session) {
    View view = SmallestView(session);
    // Only living characters tagged "main" count. The centre alone is tested, so one that is
    // partly over the edge is still in view.
    for (MainObjController* m : session.scene().FindObjectsOfType<MainObjController>())
        if (m->gameObject().tag() == "main" && !m->isDead &&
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

}  // namespace

// The form in which an outcome crosses from a worker to the parent. A new field must be added here
// and in FromJson, or it is lost on the way.
json TrialOutcome::ToJson() const {
    return {{"result", result},      {"decidedBy", decidedBy}, {"type", type},
            {"frames", frames},      {"time", time},           {"error", error},
            {"notInView", notInView}};
}

// A missing key keeps the field's default, but j itself must be an object, because value() throws
// on anything else. OutcomesFrom checks that first.
TrialOutcome TrialOutcome::FromJson(const json& j) {
    TrialOutcome o;
    o.result = j.value("result", o.result);
    o.decidedBy = j.value("decidedBy", o.decidedBy);
    o.type = j.value("type", o.type);
    o.frames = j.value("frames", 0);
    o.time = j.value("time", 0.0);
    o.error = j.value("error", o.error);
    o.notInView = j.value("notInView", o.notInView);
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

// Each solution takes 13 consecutive trials (one as drawn, ten wobbled, two shifted), and three
// trials without a solution of their own follow, 29 in all. Judge relies on this order.
std::vector<Trial> TrialsOf(int level) {
    std::vector<Trial> trials;
    for (int s = 0; s < Fairness::kSolutions; ++s) {
        trials.push_back({level, Trial::Kind::Solution, s, 0});
        for (int k = 0; k < Fairness::kJitterTrials; ++k)
            trials.push_back({level, Trial::Kind::Jitter, s, k});
        trials.push_back({level, Trial::Kind::ShiftLeft, s, 0});
        trials.push_back({level, Trial::Kind::ShiftRight, s, 0});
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

Stroke Shifted(const Stroke& stroke, float dx) {
    Stroke out = stroke;
    for (engine::Vec2& p : out.points) p = p + InStrokeSpace(stroke, {dx, 0});
    return out;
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
    ProofSubject subject;
    subject.level = level;
    for (int s = 0; s < Fairness::kSolutions; ++s) {
        Stroke stroke;
        std::string why;
        subject.names.push_back(SolutionName(level, s));
        subject.errors.push_back(LoadLevelSolution(level, s, stroke, &why) ? "" : why);
        // Pushed even when loading failed, so names, errors and solutions keep the same indices.
        // The non-empty error is what stops Solution from handing out the unusable stroke.
        subject.solutions.push_back(stroke);
    }
    return subject;
}

TrialOutcome PlayTrial(const SessionOptions& options, const ProofSubject& subject,
                       const Trial& trial, uint64_t seed) {
    TrialOutcome out;
    std::string why;
    auto session = GameSession::OpenLevel(options, trial.level, &why);
    if (!session) {
        out.error = why;
        return out;
    }
    Level* level = LevelManager::Instance()->curLevel();
    // Filled in before anything can fail over the stroke, so an outcome with a missing solution
    // still tells Judge the level's type.
    out.type = LevelTypeName(level->thisLevelType);
    const double countdown = level->maxTimeCount;

    Stroke stroke;
    bool drawn = trial.kind != Trial::Kind::NoLine;
    if (trial.kind == Trial::Kind::Corner) {
        stroke = CornerStroke(*session);
    } else if (drawn) {
        // A tap needs a solution too: its trial carries solution 0, whose first point is where it
        // touches. Corner and NoLine trials work without any.
        const Stroke* solution = subject.Solution(trial.solution, &why);
        if (!solution) {
            out.error = why;
            return out;
        }
        stroke = *solution;
    }
    switch (trial.kind) {
        case Trial::Kind::Jitter:
            // The wobbled copy replaces the local stroke only; the subject's solution stays as
            // drawn for the other trials.
            stroke = Jittered(stroke, Fairness::kJitterRadius, JitterSeed(seed, trial));
            break;
        case Trial::Kind::ShiftLeft:
            stroke = Shifted(stroke, -Fairness::kShift);
            break;
        case Trial::Kind::ShiftRight:
            stroke = Shifted(stroke, Fairness::kShift);
            break;
        case Trial::Kind::Tap:  // where the solution begins
            stroke.points.resize(1);
            break;
        default:
            break;
    }
    // A solution may take a while to play out after the countdown's start (a goal reached late
    // is still reached); a line that should not win is watched beyond the countdown.
    bool solution = trial.kind != Trial::Kind::Tap && trial.kind != Trial::Kind::Corner &&
                    trial.kind != Trial::Kind::NoLine;
    // Must come before RunUntilDecided, while the objects are still where the level opens. One
    // trial is enough for this check, and NoLine is the one whose value Judge reads.
    if (trial.kind == Trial::Kind::NoLine) out.notInView = NotInView(*session);
    int frames = drawn ? PlayStroke(*session, stroke) : 0;
    // With a countdown of 10 seconds, a solution trial is given up after 16 and the others after
    // 12.
    AttemptOutcome played = RunUntilDecided(
        *session, countdown + (solution ? 6.0 : Fairness::kNoLineExtraSeconds), frames);
    out.result = played.result;
    out.decidedBy = played.decidedBy;
    out.frames = played.frames;
    out.time = played.time;
    // Looks at the scene as it stands at the decision, and changes only a win; a loss stays a loss
    // wherever the characters are.
    if (out.result == "win" && LivingMainOutOfView(*session)) out.result = "offscreen";
    return out;
}

json Judge(int level, const std::vector<TrialOutcome>& outcomes) {
    // Loads the solution strokes from content again, because Judge needs them to measure how far
    // apart they lie.
    return Judge(ShippedSubject(level), outcomes);
}

// Walks trials and outcomes side by side, fills in one entry per solution and collects faults.
// Single wobbled plays are only counted on the way; whether enough of them won is decided after
// the walk.
json Judge(const ProofSubject& subject, const std::vector<TrialOutcome>& outcomes) {
    const int level = subject.level;
    std::vector<Trial> trials = TrialsOf(level);
    json row = {{"level", level}};
    json faults = json::array();
    json solutions = json::array();
    std::string type;
    auto said = [](const TrialOutcome& o) { return o.error.empty() ? o.result : "error"; };
    // Repeats are dropped: when the level cannot be opened, every trial brings the same error, and
    // the row should name it once.
    auto fault = [&](const std::string& text) {
        if (std::find(faults.begin(), faults.end(), text) == faults.end()) faults.push_back(text);
    };
    for (int s = 0; s < Fairness::kSolutions; ++s)
        solutions.push_back({{"file", s < static_cast<int>(subject.names.size())
                                          ? subject.names[static_cast<size_t>(s)]
                                          : SolutionName(level, s)},
                             {"result", "none"},
                             {"jitterWins", 0},
                             {"shiftWins", 0}});
    // A trial that could not be played says why once; what it would have shown is not a fault
    // of its own.
    std::vector<bool> broken(Fairness::kSolutions, false);
    for (size_t i = 0; i < trials.size() && i < outcomes.size(); ++i) {
        const Trial& t = trials[i];
        const TrialOutcome& o = outcomes[i];
        if (type.empty()) type = o.type;
        bool won = o.error.empty() && o.result == "win";
        // Tap, Corner and NoLine trials carry solution 0, so this then refers to the first entry,
        // but their cases write to the row instead.
        json& sol = solutions[static_cast<size_t>(t.solution)];
        std::string name = sol["file"].get<std::string>();
        if (!o.error.empty()) {
            fault(o.error);
            // Marks the solution so that plays that never took place are not counted against it
            // below as lost wobbles.
            if (t.kind != Trial::Kind::Tap && t.kind != Trial::Kind::Corner &&
                t.kind != Trial::Kind::NoLine)
                broken[static_cast<size_t>(t.solution)] = true;
        }
        switch (t.kind) {
            case Trial::Kind::Solution:
                sol["result"] = said(o);
                sol["decidedBy"] = o.decidedBy;
                sol["time"] = o.time;
                // A trial with an error has already been reported above, so only a real play that
                // did not win is a fault here.
                if (!won && o.error.empty()) fault(name + " does not win (" + said(o) + ")");
                break;
            case Trial::Kind::Jitter:
                // A lost wobble is no fault by itself, unlike a lost shift.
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
        }
    }
    for (size_t s = 0; s < solutions.size(); ++s) {
        const json& sol = solutions[s];
        // Eight wins of ten pass and seven do not.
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
        // Rounded for the row only; the test below uses the exact distance. A value of 1.996 is
        // shown as 2.0 and is still under the limit.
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
    row["type"] = type;
    row["solutions"] = solutions;
    row["faults"] = faults;
    row["ok"] = faults.empty();
    return row;
}

// Each worker plays every workers-th job and writes one JSON line per job to its pipe.
std::vector<json> PlayInWorkers(size_t jobs, int workers, const std::function<json(size_t)>& play) {
    // Entries start as null and are replaced when a result arrives, so a job that was never
    // reported stays null, which OutcomesFrom turns into an error.
    std::vector<json> results(jobs);
    std::vector<std::pair<pid_t, int>> children;  // pid, read end
    // Output still in the buffers would be copied into each child by the fork and could then be
    // printed more than once.
    std::cout.flush();
    std::fflush(nullptr);
    for (int w = 0; w < workers; ++w) {
        int fds[2];
        pid_t pid = -1;
        if (::pipe(fds) == 0) {
            pid = ::fork();
            if (pid < 0) {
                ::close(fds[0]);
                ::close(fds[1]);
            }
        }
        if (pid < 0) {  // no process to spare: play this worker's share here
            // Also reached when the pipe could not be made, since pid is then still -1. Children
            // already started keep working meanwhile; one whose pipe fills up waits until the
            // reading below begins.
            for (size_t i = static_cast<size_t>(w); i < jobs; i += static_cast<size_t>(workers))
                results[i] = play(i);
            continue;
        }
        if (pid == 0) {
            ::close(fds[0]);
            // Jobs are dealt by remainder: with 29 jobs and 4 workers, worker 1 plays 1, 5, 9 and
            // so on up to 25. No job is shared, so the workers need no coordination.
            for (size_t i = static_cast<size_t>(w); i < jobs; i += static_cast<size_t>(workers)) {
                // The job number travels along because lines from different workers arrive in any
                // order. The dump escapes line breaks inside strings, so a newline can only mean
                // the end of a record.
                std::string line = json{{"job", i}, {"outcome", play(i)}}.dump() + "\n";
                for (size_t done = 0; done < line.size();) {
                    // A pipe may accept only part of the line, so writing goes on from where it
                    // stopped.
                    ssize_t n = ::write(fds[1], line.data() + done, line.size() - done);
                    if (n <= 0) ::_exit(1);
                    done += static_cast<size_t>(n);
                }
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        children.emplace_back(pid, fds[0]);
    }

    std::map<int, std::string> pending;  // read end -> the part of a line read so far
    std::vector<pollfd> open;
    for (auto& [pid, fd] : children) open.push_back({fd, POLLIN, 0});
    // A pipe leaves the list when read reports its end. That works because the parent closed its
    // own write end after the fork; otherwise the end would never come.
    while (!open.empty()) {
        if (::poll(open.data(), open.size(), -1) < 0) break;
        for (size_t k = 0; k < open.size();) {
            // Any event leads to a read, including a hang-up without data, for which read returns
            // 0 and the pipe is closed.
            if (open[k].revents == 0) {
                ++k;
                continue;
            }
            char buf[4096];
            ssize_t n = ::read(open[k].fd, buf, sizeof buf);
            if (n > 0) {
                std::string& text = pending[open[k].fd];
                text.append(buf, static_cast<size_t>(n));
                // One read may bring several lines or just a piece of one. Whole lines are taken
                // off the front, and the rest waits for the next read.
                for (size_t end; (end = text.find('\n')) != std::string::npos;) {
                    // Parsing without exceptions gives a non-object for a damaged line, which the
                    // next test drops.
                    json line = json::parse(text.substr(0, end), nullptr, false);
                    text.erase(0, end + 1);
                    if (line.is_object() && line["job"].is_number_unsigned() &&
                        line["job"].get<size_t>() < jobs)
                        results[line["job"].get<size_t>()] = line["outcome"];
                }
                ++k;
            } else {
                ::close(open[k].fd);
                // Erasing moves the next entry into position k, so k is not advanced here.
                open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
            }
        }
    }
    // Collects the ended children so they do not linger as zombies. Their status is not needed, as
    // lost work already shows as null results.
    for (auto& [pid, fd] : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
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
                  int workers) {
    std::vector<Trial> trials = TrialsOf(subject.level);
    // At least one worker, and no more than there are trials, since further ones would have
    // nothing to play.
    workers = std::max(1, std::min(workers, static_cast<int>(trials.size())));
    // Capturing by reference works across the fork, because each child has its own copy of the
    // parent's memory with the subject and trials in it.
    std::vector<json> played = PlayInWorkers(trials.size(), workers, [&](size_t i) {
        return PlayTrial(options, subject, trials[i], seed).ToJson();
    });
    return Judge(subject, OutcomesFrom(played, 0, played.size()));
}
