#include "engine/services/EventLog.h"

#include <fstream>

#include "engine/platform/Log.h"

namespace engine {

namespace {
EventLog& Fallback() {
    static EventLog log({}, /*keepInMemory=*/false);  // nobody can read it back
    return log;
}
Analytics* g_analytics = nullptr;
Attribution* g_attribution = nullptr;
}  // namespace

Analytics& Analytics::Current() { return g_analytics ? *g_analytics : Fallback(); }
void Analytics::SetCurrent(Analytics* service) { g_analytics = service; }
Attribution& Attribution::Current() { return g_attribution ? *g_attribution : Fallback(); }
void Attribution::SetCurrent(Attribution* service) { g_attribution = service; }

void EventLog::LogEvent(const std::string& name) {
    Append({{"service", "analytics"}, {"event", name}});
}

void EventLog::Start(const AttributionConfig& config) {
    Append({{"service", "attribution"},
            {"kind", "start"},
            {"appToken", config.appToken},
            {"environment", config.environment}});
}

void EventLog::TrackEvent(const AttributionEvent& event) {
    nlohmann::json params = nlohmann::json::object();
    for (auto& [k, v] : event.callbackParameters) params[k] = v;
    Append({{"service", "attribution"},
            {"kind", "event"},
            {"token", event.token},
            {"callbackParameters", params}});
}

void EventLog::TrackAdRevenue(const AdRevenue& revenue) {
    Append({{"service", "attribution"},
            {"kind", "adRevenue"},
            {"source", revenue.source},
            {"amount", revenue.amount},
            {"currency", revenue.currency}});
}

std::vector<nlohmann::json> EventLog::events() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<nlohmann::json> out;
    out.reserve(lines_.size());
    for (const std::string& line : lines_) out.push_back(nlohmann::json::parse(line));
    return out;
}

void EventLog::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
    lines_.shrink_to_fit();
}

void EventLog::Append(nlohmann::json event) {
    // Replacement characters for bytes that are not UTF-8, so the line always parses back.
    std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::lock_guard<std::mutex> lock(mutex_);
    if (keep_) lines_.push_back(line);
    if (dir_.empty()) return;
    std::ofstream out(dir_ / "events.jsonl", std::ios::app);
    if (out) out << line << '\n';
    if (!out && !reported_) {
        reported_ = true;  // once: a full disk must not flood the log
        Log::Error("events: cannot append to " + (dir_ / "events.jsonl").string());
    }
}

}  // namespace engine
