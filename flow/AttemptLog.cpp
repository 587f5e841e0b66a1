/*
 * Keeps the decided attempts in order and passes each new one to the current subscribers.
 */
#include "flow/AttemptLog.h"

int AttemptLog::Subscribe(Listener listener) {
    listeners_.emplace_back(nextHandle_, std::move(listener));
    return nextHandle_++;
}

void AttemptLog::Unsubscribe(int handle) {
    // Handles are not reused, so an unknown or already removed one changes nothing.
    std::erase_if(listeners_, [handle](const auto& l) { return l.first == handle; });
}

void AttemptLog::Publish(const AttemptRecord& record) {
    // Stored first, so a listener that reads records() already finds this record there.
    records_.push_back(record);
    // A copy: a listener may subscribe or unsubscribe while it is called.
    auto listeners = listeners_;
    for (auto& [handle, listener] : listeners) listener(record);
}

const char* AttemptLog::Name(AttemptResult result) {
    return result == AttemptResult::Won ? "win" : "lose";
}

const char* AttemptLog::Name(AttemptCause cause) {
    switch (cause) {
        case AttemptCause::Countdown:
            return "countdown";
        case AttemptCause::Goal:
            return "goal";
        case AttemptCause::MainDied:
            return "mainDied";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}
