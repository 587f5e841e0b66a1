#pragma once
// The local analytics and attribution services: every event is appended as one JSON line to
// events.jsonl in the data directory (when one is set) and, for reports, kept in memory as that
// line. A log that keeps nothing in memory (the window's) stays the same size however long it runs,
// and so does the file: it is rotated at LineFile::kRotateBytes into events.jsonl.1. A line is in
// the file whole or not at all; the first that cannot be written is said in the log, once.
//
// Lines: {"service": "analytics", "event": NAME}
//        {"service": "attribution", "kind": "start", "appToken": T, "environment": E}
//        {"service": "attribution", "kind": "event", "token": T, "callbackParameters": {...}}
//        {"service": "attribution", "kind": "adRevenue", "source": S, "amount": A, "currency": C}
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/LineFile.h"
#include "engine/services/Analytics.h"
#include "engine/services/Attribution.h"

namespace engine {

class EventLog : public Analytics, public Attribution {
public:
    /// `dir` empty writes no file. `keepInMemory` false keeps no event for events().
    explicit EventLog(const std::filesystem::path& dir = {}, bool keepInMemory = true);

    void LogEvent(const std::string& name) override;
    void Start(const AttributionConfig& config) override;
    void TrackEvent(const AttributionEvent& event) override;
    void TrackAdRevenue(const AdRevenue& revenue) override;

    /// Every event of this log, oldest first (none when it keeps nothing in memory).
    std::vector<nlohmann::json> events() const;
    void Clear();

private:
    void Append(nlohmann::json event);
    void AppendLine(std::string line);

    std::unique_ptr<LineFile> file_;  // none without a data dir
    bool keep_;
    mutable std::mutex mutex_;
    // Compact JSON text: a parsed object takes several times the bytes of its line.
    std::vector<std::string> lines_;
    bool reported_ = false;
};

}  // namespace engine
