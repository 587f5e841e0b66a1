#include "engine/services/EventLog.h"

#include <map>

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

namespace {
// A string as the JSON dump of the other events writes it (replacement characters for bytes
// that are not UTF-8); plain printable ASCII, what the game's names are, without a detour.
std::string Quoted(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c > 0x7e || c == '"' || c == '\\')
            return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    out += s;
    out += '"';
    return out;
}
}  // namespace

EventLog::EventLog(const std::filesystem::path& dir, bool keepInMemory) : keep_(keepInMemory) {
    if (!dir.empty()) file_ = std::make_unique<LineFile>(dir / "events.jsonl");
}

// The events a level's end and a paid ad send are written straight to their line, keys in the
// order the dump of an object puts them.
void EventLog::LogEvent(const std::string& name) {
    AppendLine("{\"event\":" + Quoted(name) + ",\"service\":\"analytics\"}");
}

void EventLog::Start(const AttributionConfig& config) {
    Append({{"service", "attribution"},
            {"kind", "start"},
            {"appToken", config.appToken},
            {"environment", config.environment}});
}

void EventLog::TrackEvent(const AttributionEvent& event) {
    std::map<std::string, std::string> params;  // a later value of a key replaces the earlier
    for (auto& [k, v] : event.callbackParameters) params[k] = v;
    std::string line = "{\"callbackParameters\":{";
    for (auto it = params.begin(); it != params.end(); ++it) {
        if (it != params.begin()) line += ',';
        line += Quoted(it->first);
        line += ':';
        line += Quoted(it->second);
    }
    line += "},\"kind\":\"event\",\"service\":\"attribution\",\"token\":";
    line += Quoted(event.token);
    line += '}';
    AppendLine(std::move(line));
}

void EventLog::TrackAdRevenue(const AdRevenue& revenue) {
    // The amount as the dump writes a number (shortest form; null for what JSON cannot hold).
    std::string line = "{\"amount\":" + nlohmann::json(revenue.amount).dump() + ",\"currency\":";
    line += Quoted(revenue.currency);
    line += ",\"kind\":\"adRevenue\",\"service\":\"attribution\",\"source\":";
    line += Quoted(revenue.source);
    line += '}';
    AppendLine(std::move(line));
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
    AppendLine(event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void EventLog::AppendLine(std::string line) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string why;
    if (file_ && !file_->Append(line, &why) && !reported_) {
        reported_ = true;  // once: a full disk must not flood the log
        Log::Error("events: cannot append to " + file_->path().string() + " (" + why + ")");
    }
    if (keep_) lines_.push_back(std::move(line));
}

}  // namespace engine
