#pragma once
// The analytics service that a phone build reaches through the app-services SDK: events are
// bare names, sent on the main thread.
#include <string>

namespace engine {

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void LogEvent(const std::string& name) = 0;

    /// The service in use: the one set last, else an in-memory event log.
    static Analytics& Current();
    static void SetCurrent(Analytics* service);
};

}  // namespace engine
