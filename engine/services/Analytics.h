#pragma once
// Stand-ins for the analytics and attribution services a phone build reaches through vendor SDKs:
// every event is appended as one JSON line to events.jsonl in the data directory (when one is
// set) and kept in memory for reports.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Analytics {
public:
    /// Where events.jsonl goes; empty keeps events in memory only.
    static void SetDataDir(const std::filesystem::path& dir);
    static void LogEvent(const std::string& name);
    /// An attribution event: a token with callback parameters.
    static void TrackAttribution(const std::string& token,
                                 const std::map<std::string, std::string>& params);
    /// Every event recorded during this run, oldest first.
    static std::vector<nlohmann::json> Events();
    /// Forgets the events kept in memory (a new session starts).
    static void Clear();

private:
    static void Append(nlohmann::json event);
};

}  // namespace engine
