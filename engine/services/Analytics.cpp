/*
 * Records analytics and attribution events as JSON objects in a process-wide list and, once a data
 * directory is set, appends each as a line to events.jsonl. LogEvent and TrackAttribution build
 * the object and hand it to Append; one mutex guards the list, the directory and the file writes.
 */
#include "engine/services/Analytics.h"

#include <fstream>
#include <mutex>

#include "engine/platform/Log.h"

namespace engine {

namespace {
std::mutex g_mutex;
std::filesystem::path g_dir;
std::vector<nlohmann::json> g_events;
}  // namespace

void Analytics::SetDataDir(const std::filesystem::path& dir) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_dir = dir;
}

void Analytics::Append(nlohmann::json event) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_events.push_back(event);
    // Events logged before SetDataDir stay in memory only; they are not written to the file later.
    if (g_dir.empty()) return;
    std::ofstream out(g_dir / "events.jsonl", std::ios::app);
    if (!out) {
        Log::Error("analytics: cannot append to " + (g_dir / "events.jsonl").string());
        return;
    }
    out << event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

void Analytics::LogEvent(const std::string& name) {
    Append({{"service", "analytics"}, {"event", name}});
}

void Analytics::TrackAttribution(const std::string& token,
                                 const std::map<std::string, std::string>& params) {
    Append({{"service", "attribution"}, {"token", token}, {"params", params}});
}

std::vector<nlohmann::json> Analytics::Events() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_events;
}

void Analytics::Clear() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_events.clear();
}

}  // namespace engine
