#include "engine/services/Settings.h"

#include <mutex>

#include "engine/content/Resources.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {
std::mutex g_mutex;
std::optional<nlohmann::json> g_settings;

nlohmann::json LoadObject(const std::string& what, const std::optional<std::string>& text) {
    if (!text) return nlohmann::json::object();
    try {
        auto j = nlohmann::json::parse(*text);
        if (j.is_object()) return j;
        Log::Error(what + ": expected a JSON object at the root");
    } catch (const nlohmann::json::exception& e) {
        Log::Error(what + ": " + e.what());
    }
    return nlohmann::json::object();
}
}  // namespace

const nlohmann::json& Settings::Get() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_settings) g_settings = LoadObject("settings.json", Resources::ReadText("settings.json"));
    return *g_settings;
}

std::string Settings::String(const std::string& key, const std::string& fallback) {
    const auto& s = Get();
    auto it = s.find(key);
    return it != s.end() && it->is_string() ? it->get<std::string>() : fallback;
}

void Settings::Reload() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_settings.reset();
}

}  // namespace engine
