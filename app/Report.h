#pragma once
// The JSON report of a headless run: stored preferences, log lines, active panels and popups,
// the current level and every decided attempt.
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "flow/AttemptLog.h"

class GameSession;

class ReportBuilder {
public:
    explicit ReportBuilder(GameSession& session) : session_(session) {}
    /// Takes in the attempts decided since the last call (call once per frame or step).
    void Observe();
    nlohmann::json Build(const engine::Log::Capture& capture) const;
    /// Names of the active panels (the active children of each UI canvas) and of the active popups
    /// nested in them.
    static nlohmann::json ActivePanels(GameSession& session);

private:
    GameSession& session_;
    // Typed until the report is written: a long run keeps thousands of them.
    std::vector<AttemptRecord> attempts_;
};
