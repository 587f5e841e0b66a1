#pragma once
// The attempts decided in a run, as typed records. The report, the level checker and the tests
// learn how an attempt ended from here, never from analytics event names.
#include <functional>
#include <utility>
#include <vector>

enum class AttemptResult { Won, Lost };

/// What decided an attempt.
enum class AttemptCause {
    Countdown,  // the level's win rule, when the countdown ran out
    Goal,       // a character reached a "Finish" object
    MainDied,   // a "main" character died
};

struct AttemptRecord {
    int level = 0;  // the level number, 1 for the first level
    AttemptResult result = AttemptResult::Lost;
    AttemptCause cause = AttemptCause::Countdown;
    double time = 0;  // scaled game seconds since the scene began, at the decision
};

class AttemptLog {
public:
    using Listener = std::function<void(const AttemptRecord&)>;

    /// Every decided attempt, oldest first. Only ever appended to: a reader keeps how many it has
    /// seen and reads what is new.
    const std::vector<AttemptRecord>& records() const { return records_; }
    /// Calls `listener` with each record published from now on; returns a handle for Unsubscribe.
    int Subscribe(Listener listener);
    void Unsubscribe(int handle);
    void Publish(const AttemptRecord& record);

    /// "win" or "lose", as the report writes them.
    static const char* Name(AttemptResult result);
    /// "countdown", "goal" or "mainDied".
    static const char* Name(AttemptCause cause);

private:
    std::vector<AttemptRecord> records_;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextHandle_ = 1;
};
