#pragma once
// The fairness proof of a shipped level: each of its two solutions wins as drawn, when every point
// wobbles and when the whole line is moved aside, with its characters on screen; a tap, a
// careless flat stroke in an empty corner and no line at all do not win; and what the player
// needs is on the narrowest screen. Then as people play: a small scribble dropped anywhere
// seldom wins, the first solution still wins drawn a finger's width off, and the plain shapes a
// person draws are tried all over (a report of how many ideas the level takes). Without playing:
// each goal is as big as its picture, and the question says what the rule needs. Every play is a
// trial in a fresh session, so trials can run in any order and in separate processes.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameSession.h"
#include "app/LevelCatalog.h"
#include "app/Stroke.h"

/// What a level must stand, in world units and counts.
struct Fairness {
    static constexpr int kSolutions = 2;
    static constexpr int kJitterTrials = 10;
    static constexpr int kJitterWinsNeeded = 8;
    static constexpr float kJitterRadius = 0.3f;  // every point moves up to this far
    static constexpr float kShift = 0.5f;         // the whole line, left and right
    static constexpr float kSolutionsApart = 2.0f;
    static constexpr double kNoLineExtraSeconds = 2.0;  // waited beyond the countdown
    // Each solution is also drawn after the player has looked at the level a while: before the
    // banner comes, while it comes (it moves the view), and long after, one frame off the
    // tenth. Each must still win.
    static constexpr double kLateSeconds[] = {0.6, 1.5, 3.0 + 1.0 / 60};

    // A careless scribble: a zig-zag of kScribblePoints points, kScribbleWidth by
    // kScribbleHeight, dropped at every point of a grid kScribbleStep apart over the play area.
    static constexpr int kScribblePoints = 12;
    static constexpr float kScribbleWidth = 3.0f;
    static constexpr float kScribbleHeight = 1.0f;
    static constexpr float kScribbleStep = 2.5f;
    static constexpr double kScribbleShareAllowed = 0.10;  // of the drops, at most this may win
    // The first solution moved by each of FingerOffsets(): at least this many must win.
    static constexpr int kFingerWinsNeeded = 9;
    // Shapes a person draws, tried at every point of a grid this far apart.
    static constexpr float kShapeStep = 6.5f;
    // How far a goal's collider may reach beyond its picture.
    static constexpr float kGoalSlack = 0.25f;
    // The top of the screen, under the level's buttons and texts, and the banner at its foot
    // (world units of the reference screen).
    static constexpr float kUnderTexts = 18.03f;
    static constexpr float kBanner = 5.0f;
    // What one trial may spend (PlayBudget): a shipped level's trial takes about a hundredth of
    // a second of processor time, the slowest one 3 s. A level that runs out of it fails with
    // the reason, and the worker plays no more of its trials.
    static constexpr double kTrialCpuSeconds = 20;
    static constexpr size_t kTrialMemoryBytes = size_t{1} << 30;
};

/// Where a player draws on the narrowest screen: below the level's texts, above the banner.
struct PlayArea {
    engine::Vec2 lower{-19.09f, -30.73f}, upper{19.09f, 17.7f};
};

/// The plain shapes a person draws, in the order they are reported.
enum class Shape { Wall, Roof, RampUpLeft, RampUpRight, Bridge, Cup };
constexpr int kShapeCount = 6;
/// "wall", "roof", "rampUpLeft", "rampUpRight", "bridge", "cup".
const char* ShapeName(Shape shape);

/// One play of a level.
struct Trial {
    enum class Kind {
        Solution,
        Jitter,
        ShiftLeft,
        ShiftRight,
        Tap,
        Corner,
        NoLine,
        Scribble,
        Finger,
        Shape,
        Late
    };
    Trial() = default;
    Trial(int level, Kind kind, int solution = 0, int index = 0)
        : level(level), kind(kind), solution(solution), index(index) {}
    int level = 1;
    Kind kind = Kind::NoLine;
    int solution = 0;   // 0: solutions/NNN.json, 1: solutions/NNN-b.json
    int index = 0;      // the jitter trial, 0 to kJitterTrials - 1; the drop, offset, place or wait
    engine::Vec2 at{};  // Scribble: where it is dropped; Finger: the offset; Shape: its centre
    Shape shape = Shape::Wall;
    Stroke stroke;  // Scribble and Shape: the line drawn
};

struct TrialOutcome {
    // win, lose, none (nothing decided), or offscreen: won with a character to protect out of
    // the view of the narrowest screen, which the player sees as lost; or refused: the game did
    // not take the line (a scribble or a shape)
    std::string result = "none";
    std::string decidedBy;  // countdown, goal or mainDied
    std::string type;       // the level's type
    int frames = 0;
    double time = 0;  // game seconds from the level's spawn to the decision (or the give-up)
    std::string error;
    std::string notInView;    // with no line: what the narrowest screen does not show whole
    bool overBudget = false;  // `error` says the trial ran out of its budget (not kept in JSON)
    bool cut = false;  // the line drawn touched a no-draw area, so the game's line is shorter

    nlohmann::json ToJson() const;
    static TrialOutcome FromJson(const nlohmann::json& j);
};

/// The content name of a level's solution: "solutions/NNN.json", then "solutions/NNN-b.json".
std::string SolutionName(int level, int solution);
/// Loads that solution.
bool LoadLevelSolution(int level, int solution, Stroke& out, std::string* why);

/// What a level is proven with: its solution strokes, by index, and how faults name them. A
/// shipped level's come from content; a level of one's own brings those drawn in the editor.
struct ProofSubject {
    int level = 1;  // its number in the session's level list
    std::vector<Stroke> solutions;
    std::vector<std::string> names;   // "solutions/001.json", or "solution 1"
    std::vector<std::string> errors;  // why a solution is missing; empty when it is there
    nlohmann::json levelTemplate;     // its template: the rule's conditions and exceptions
    std::string question;             // what the level asks the player
    /// Solution `s`, or null with the reason in `why`.
    const Stroke* Solution(int s, std::string* why) const;
};
/// A shipped level with the solutions of its content files, its template and its question.
ProofSubject ShippedSubject(int level);
/// The same with the catalog read already.
ProofSubject ShippedSubject(int level, const std::vector<LevelEntry>& catalog);

/// The trials that prove any level, before those that depend on where it lets a line be drawn.
std::vector<Trial> TrialsOf(int level);

/// A careless scribble with its lower left corner at `at`: a zig-zag of kScribblePoints points
/// across kScribbleWidth and up and down kScribbleHeight, every point wobbled by up to 0.1 and
/// drawn left to right or right to left (seeded).
Stroke Scribble(engine::Vec2 at, uint64_t seed);
/// Where scribbles are dropped: their lower left corners on a grid kScribbleStep apart, each
/// scribble wholly in `area`; the grid is moved by a seeded part of a step.
std::vector<engine::Vec2> ScribbleGrid(const PlayArea& area, uint64_t seed);
/// The 15 moves of a finger's width: x in {-1.5, -0.75, 0, 0.75, 1.5} by y in {-1, 0, 1}.
std::vector<engine::Vec2> FingerOffsets();
/// A shape as a person draws it, centred on `centre`: a wall 6 tall, a roof (an arch) 8 wide
/// and 3 high, ramps 8 by 4, a bridge 10 wide, a cup 6 wide and 3 deep; a point about every
/// 0.35 units.
Stroke ShapeStroke(Shape shape, engine::Vec2 centre);
/// The centres a shape is tried at: a grid kShapeStep apart, the whole shape in `area`.
std::vector<engine::Vec2> ShapePlaces(Shape shape, const PlayArea& area);
/// The play area of the open level (the narrowest screen's view around its camera).
PlayArea PlayAreaOf(GameSession& session);
/// Whether the game takes the stroke whole where it lies in the open level: its press not
/// taken by a button, no point where drawing is forbidden.
bool DrawingAllows(GameSession& session, const Stroke& stroke);

/// A level's trials, and what is judged of it without playing, from the level as it opens.
struct ProofPlan {
    int level = 1;
    std::vector<Trial> trials;  // TrialsOf(level), the scribbles, the finger's width, the shapes
    int scribblesRefused = 0;   // grid places where the game would not take the scribble
    std::vector<int> shapesRefused = std::vector<int>(kShapeCount, 0);
    nlohmann::json goals = nlohmann::json::array();  // {name, picture, beyond, fault}
    /// What the level's type needs and the level lacks, in plain words: {need, advice}, e.g.
    /// {"a Touching level needs a goal", "place a Goal flag: a hero wins by reaching it"}.
    nlohmann::json missing = nlohmann::json::array();
    std::string error;  // the level did not open
};
/// What the open level's type needs and the level lacks, as ProofPlan::missing.
nlohmann::json MissingPieces(GameSession& session);
/// Whether a line drawn along the stroke touches a no-draw area where it lies in the open
/// level: there the game stops the line (or does not begin it).
bool TouchesNoDrawArea(GameSession& session, const Stroke& stroke);
/// The plan of a subject's proof: its level opened once to see where lines may be drawn.
ProofPlan PlanProof(const SessionOptions& options, const ProofSubject& subject, uint64_t seed);
/// Plays a trial in a fresh session. `seed` makes the jitter repeatable.
TrialOutcome PlayTrial(const SessionOptions& options, const ProofSubject& subject,
                       const Trial& trial, uint64_t seed);
/// A copy of the stroke with every point moved by up to `radius` world units (seeded).
Stroke Jittered(const Stroke& stroke, float radius, uint64_t seed);
/// A copy of the stroke moved by `dx` world units along x.
Stroke Shifted(const Stroke& stroke, float dx);
/// A copy of the stroke moved by `d` world units.
Stroke Moved(const Stroke& stroke, engine::Vec2 d);
/// How far apart two strokes lie: the largest distance from a point of either to the other line
/// (world units).
float StrokesApart(const Stroke& a, const Stroke& b);

/// The rules a level may be excepted from, by the names its "_checkExceptions" key uses.
inline const std::vector<std::string> kExceptableRules = {"scribbles", "finger", "goal",
                                                          "question"};

/// The level's row of the proof from its trials' outcomes (in the plan's order): what each trial
/// gave, "ok", "faults" (one plain reason for each shortfall) and "exceptions" (each rule the
/// level's "_checkExceptions" excepts it from, with why).
nlohmann::json Judge(const ProofSubject& subject, const ProofPlan& plan,
                     const std::vector<TrialOutcome>& outcomes);

/// What a worker lets one job spend, checked by the system (setrlimit) and not between frames:
/// a frame that never ends is cut short too. Zero: no limit.
struct WorkerLimits {
    double cpuSeconds = 0;   // processor time of the worker during the job (RLIMIT_CPU)
    size_t memoryBytes = 0;  // the worker's data growing by more than this (RLIMIT_DATA)
};
/// A proof's limits: a margin above the budget of a trial (PlayBudget), which stops a trial
/// first whenever its frames end. The memory limit is left out of sanitizer builds, whose
/// allocator reserves memory of its own and ends the process when a reservation fails.
WorkerLimits TrialLimits();

/// How PlayInWorkers goes about its jobs.
struct WorkerRun {
    WorkerLimits limits;
    /// Called here (not in a worker) as jobs end: how many have ended of how many.
    std::function<void(size_t done, size_t jobs)> progress;
    /// Called here when a worker stops in the middle of a job (a limit, a crash): that job's
    /// JSON, from why it stopped ("the trial ran out of time: ..."); without it the job comes
    /// back null. The worker's jobs after it go to a new worker, forked after this call.
    std::function<nlohmann::json(size_t job, const std::string& why)> stopped;
};

/// Runs `jobs` plays in `workers` child processes (the game's controllers are process-wide, so
/// plays cannot share a process's threads) and returns each play's JSON, in job order; a job
/// whose worker died comes back null. With no process to spare, plays run here. While the
/// workers run, SIGTERM, SIGINT or SIGHUP ends them (and waits for them) before this process
/// goes, so that a stopped checker leaves no worker behind.
std::vector<nlohmann::json> PlayInWorkers(size_t jobs, int workers,
                                          const std::function<nlohmann::json(size_t)>& play,
                                          const WorkerRun& run = {});
/// The outcomes of played[from, from + count); a play that came back null is an error.
std::vector<TrialOutcome> OutcomesFrom(const std::vector<nlohmann::json>& played, size_t from,
                                       size_t count);
/// Every trial of the subject's plan played in workers (each within TrialLimits()), judged:
/// the row Judge gives. `progress` hears of each trial that ends (and of none of them, 0 of
/// all, once they are planned).
nlohmann::json ProveSubject(const SessionOptions& options, const ProofSubject& subject,
                            uint64_t seed, int workers,
                            const std::function<void(size_t done, size_t trials)>& progress = {});
