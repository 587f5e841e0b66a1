#pragma once
// The JSON report of a headless run: stored preferences, log lines, active panels and popups,
// the current level and every decided attempt.
#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"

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
    size_t seen_ = 0;  // attempt records already taken in
    nlohmann::json attempts_ = nlohmann::json::array();
};
