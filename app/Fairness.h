#pragma once
// The fairness proof of a shipped level: each of its two solutions wins as drawn, when every point
// wobbles and when the whole line is moved aside, with its characters on screen; a tap, a
// careless flat stroke in an empty corner and no line at all do not win; and what the player
// needs is on the narrowest screen. Every play is a trial in a fresh session, so trials can
// run in any order and in separate processes.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameSession.h"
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
};

/// One play of a level.
struct Trial {
    enum class Kind { Solution, Jitter, ShiftLeft, ShiftRight, Tap, Corner, NoLine };
    int level = 1;
    Kind kind = Kind::NoLine;
    int solution = 0;  // 0: solutions/NNN.json, 1: solutions/NNN-b.json
    int index = 0;     // the jitter trial, 0 to kJitterTrials - 1
};

struct TrialOutcome {
    // win, lose, none (nothing decided), or offscreen: won with a character to protect out of
    // the view of the narrowest screen, which the player sees as lost
    std::string result = "none";
    std::string decidedBy;  // countdown, goal or mainDied
    std::string type;       // the level's type
    int frames = 0;
    double time = 0;  // game seconds from the level's spawn to the decision (or the give-up)
    std::string error;
    std::string notInView;  // with no line: what the narrowest screen does not show whole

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
    /// Solution `s`, or null with the reason in `why`.
    const Stroke* Solution(int s, std::string* why) const;
};
/// A shipped level with the solutions of its content files.
ProofSubject ShippedSubject(int level);

/// The trials that prove a level, in the order Judge expects their outcomes.
std::vector<Trial> TrialsOf(int level);
/// Plays a trial in a fresh session. `seed` makes the jitter repeatable.
TrialOutcome PlayTrial(const SessionOptions& options, const ProofSubject& subject,
                       const Trial& trial, uint64_t seed);
/// A copy of the stroke with every point moved by up to `radius` world units (seeded).
Stroke Jittered(const Stroke& stroke, float radius, uint64_t seed);
/// A copy of the stroke moved by `dx` world units along x.
Stroke Shifted(const Stroke& stroke, float dx);
/// How far apart two strokes lie: the largest distance from a point of either to the other line
/// (world units).
float StrokesApart(const Stroke& a, const Stroke& b);

/// The level's row of the proof from its trials' outcomes (in TrialsOf order): what each trial
/// gave, "ok", and "faults" (one plain reason for each shortfall).
nlohmann::json Judge(const ProofSubject& subject, const std::vector<TrialOutcome>& outcomes);
nlohmann::json Judge(int level, const std::vector<TrialOutcome>& outcomes);

/// Runs `jobs` plays in `workers` child processes (the game's controllers are process-wide, so
/// plays cannot share a process's threads) and returns each play's JSON, in job order; a job
/// whose worker died comes back null. With no process to spare, plays run here.
std::vector<nlohmann::json> PlayInWorkers(size_t jobs, int workers,
                                          const std::function<nlohmann::json(size_t)>& play);
/// The outcomes of played[from, from + count); a play that came back null is an error.
std::vector<TrialOutcome> OutcomesFrom(const std::vector<nlohmann::json>& played, size_t from,
                                       size_t count);
/// Every trial of the subject played in workers, judged: the row Judge gives.
nlohmann::json ProveSubject(const SessionOptions& options, const ProofSubject& subject,
                            uint64_t seed, int workers);
