#pragma once
// One attempt at a level, played headless until it is decided: what the checker and the
// editor's "Prove" report.
#include <string>

#include "app/Commands.h"
#include "app/GameSession.h"

struct AttemptOutcome {
    std::string result = "none";  // win, lose or none (nothing decided)
    std::string decidedBy;        // countdown, goal or mainDied
    int frames = 0;
    double time = 0;
    std::string error;
};

/// A quiet, in-memory session for proving levels.
SessionOptions CheckOptions(const CommonFlags& flags);
/// Runs until the attempt is decided or `seconds` pass.
AttemptOutcome RunUntilDecided(GameSession& session, double seconds, int framesSoFar);
