/*
 * Reads the settings on first use and keeps the parsed object until Reload drops it, so a missing
 * or bad file also stays an empty object until then.
 */
#include "engine/services/Settings.h"

#include <mutex>
#include <optional>

#include "engine/content/Resources.h"
#include "engine/services/internal/JsonObjectText.h"

namespace engine {

namespace {
std::mutex g_mutex;
std::optional<nlohmann::json> g_settings;
}  // namespace

const nlohmann::json& Settings::Get() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_settings)
        g_settings = ParseJsonObject("settings.json", Resources::ReadText("settings.json"));
    return *g_settings;
}

std::string Settings::String(const std::string& key, const std::string& fallback) {
    const auto& s = Get();
    auto it = s.find(key);
    return it != s.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// Destroys the object Get() handed out, so no reference to it may be kept across this call.
void Settings::Reload() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_settings.reset();
}

}  // namespace engine
