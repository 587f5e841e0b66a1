#pragma once
// Headless scripts (docs/scripting.md): read and checked whole before anything runs, so a fault
// in any step is one line naming the file before the game starts, then run step by step.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Stroke.h"

class GameSession;
class ReportBuilder;

/// The longest wait one step may ask for, in seconds.
constexpr double kMaxWaitSeconds = 3600;
/// The most a script holds: its steps, and its bytes (a script that plays every level twice
/// over is a few hundred steps and some tens of kilobytes). Each step's result stays in the
/// report until it is written, so the steps bound what a run keeps.
constexpr size_t kMaxScriptSteps = 10000;
constexpr size_t kMaxScriptBytes = size_t{1} << 20;

struct ScriptStep {
    enum class Kind { Wait, Press, Stroke, Solution, Network, Ad, FailLoad, Fetch, Services };
    Kind kind = Kind::Wait;
    double seconds = 0;     // Wait: 0 to kMaxWaitSeconds
    std::string text;       // Press: the object's name; Ad: finish, end or close
    Stroke stroke;          // Stroke
    int level = 0;          // Solution: the level number, 1 for the first
    bool reachable = true;  // Network
    nlohmann::json given;   // FailLoad and Services: the checked member(s) as written
};

struct Script {
    /// "ads", "remoteConfig" and "dependencies" given beside the steps (checked), applied before
    /// the first frame.
    nlohmann::json services = nlohmann::json::object();
    std::vector<ScriptStep> steps;
};

/// Reads a script's text. Throws engine::ContentError naming `name`, the step's path and what
/// was expected ("run.json: at /steps/2/wait: expected seconds from 0 to 3600, got -1"), or
/// what is past a cap ("run.json: 1000000 steps, more than a script holds (at most 10000)").
Script ParseScript(const std::string& name, std::string_view text);

/// Applies checked "ads", "remoteConfig" and "dependencies" members to the session's services.
void ApplyServices(GameSession& session, const nlohmann::json& services);

/// Runs one step in the session, the report observing every frame. Returns the step's entry of
/// the report ({"step": index, ..., "ok": true}); a refused step carries "ok": false and "error".
nlohmann::json RunStep(GameSession& session, ReportBuilder& report, const ScriptStep& step,
                       size_t index);
