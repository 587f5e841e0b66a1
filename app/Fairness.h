#pragma once
// The fairness proof of a shipped level: each of its two solutions wins as drawn, when every point
// wobbles and when the whole line is moved aside, with its characters on screen; a tap, a
// careless flat stroke in an empty corner and no line at all do not win; and what the player
// needs is on the narrowest screen. Every play is a trial in a fresh session, so trials can
// run in any order and in separate processes.
#include <cstdint>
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

/// The trials that prove a level, in the order Judge expects their outcomes.
std::vector<Trial> TrialsOf(int level);
/// Plays a trial in a fresh session. `seed` makes the jitter repeatable.
TrialOutcome PlayTrial(const SessionOptions& options, const Trial& trial, uint64_t seed);
/// A copy of the stroke with every point moved by up to `radius` world units (seeded).
Stroke Jittered(const Stroke& stroke, float radius, uint64_t seed);
/// A copy of the stroke moved by `dx` world units along x.
Stroke Shifted(const Stroke& stroke, float dx);
/// How far apart two strokes lie: the largest distance from a point of either to the other line
/// (world units).
float StrokesApart(const Stroke& a, const Stroke& b);

/// The level's row of the proof from its trials' outcomes (in TrialsOf order): what each trial
/// gave, "ok", and "faults" (one plain reason for each shortfall).
nlohmann::json Judge(int level, const std::vector<TrialOutcome>& outcomes);
