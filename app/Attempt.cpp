/*
 * Sets up a session for proving a level and steps it frame by frame until the game's attempt log
 * gets its first record or the time runs out. The outcome takes its words from that record.
 */
#include "app/Attempt.h"

#include "app/Fairness.h"
#include "flow/GameController.h"

SessionOptions CheckOptions(const CommonFlags& flags) {
    SessionOptions options;
    options.contentDir = flags.contentDir;
    options.seed = flags.seed;
    options.quietLog = true;
    options.budget.cpuSeconds = Fairness::kTrialCpuSeconds;
    options.budget.memoryBytes = Fairness::kTrialMemoryBytes;
    return options;
}

AttemptOutcome RunUntilDecided(GameSession& session, double seconds, int framesSoFar) {
    AttemptOutcome out;
    out.frames = framesSoFar;
    // Held by reference, so the loop sees the record that a frame adds. The session must already
    // be open.
    const auto& attempts = GameController::Instance()->attempts().records();
    // The limit covers this call's frames only, while the outcome also counts framesSoFar: 30
    // earlier frames and 90 here report 120.
    int limit = static_cast<int>(seconds * engine::kFrameRate);
    for (int f = 0; f < limit && attempts.empty(); ++f) {
        session.Frame();
        ++out.frames;
    }
    if (!attempts.empty()) {
        out.result = AttemptLog::Name(attempts.front().result);
        out.decidedBy = AttemptLog::Name(attempts.front().cause);
    }
    out.time = out.frames * engine::kFrameTime;
    return out;
}
