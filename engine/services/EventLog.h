#pragma once
// The local analytics and attribution services: every event is appended as one JSON line to
// events.jsonl in the data directory (when one is set) and kept in memory for reports.
//
// Lines: {"service": "analytics", "event": NAME}
//        {"service": "attribution", "kind": "start", "appToken": T, "environment": E}
//        {"service": "attribution", "kind": "event", "token": T, "callbackParameters": {...}}
//        {"service": "attribution", "kind": "adRevenue", "source": S, "amount": A, "currency": C}
#include <filesystem>
#include <mutex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/Analytics.h"
#include "engine/services/Attribution.h"

namespace engine {

class EventLog : public Analytics, public Attribution {
public:
    /// `dir` empty keeps the events in memory only.
    explicit EventLog(std::filesystem::path dir = {}) : dir_(std::move(dir)) {}

    void LogEvent(const std::string& name) override;
    void Start(const AttributionConfig& config) override;
    void TrackEvent(const AttributionEvent& event) override;
    void TrackAdRevenue(const AdRevenue& revenue) override;

    /// Every event of this log, oldest first.
    std::vector<nlohmann::json> events() const;
    void Clear();

private:
    void Append(nlohmann::json event);

    std::filesystem::path dir_;
    mutable std::mutex mutex_;
    std::vector<nlohmann::json> events_;
    bool reported_ = false;
};

}  // namespace engine
