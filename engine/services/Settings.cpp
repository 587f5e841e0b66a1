#include "engine/services/Settings.h"

#include <cstdint>
#include <fstream>
#include <mutex>
#include <stdexcept>

#include "engine/content/ContentJson.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {
std::mutex g_mutex;
std::optional<nlohmann::json> g_settings;
std::filesystem::path g_remoteDir;
std::optional<nlohmann::json> g_remoteOverride;

std::string g_settingsProblem;

// The object in a JSON file; an empty one, with `problem` saying why, when it is not one.
nlohmann::json LoadObject(const std::string& what, const std::optional<std::string>& text,
                          std::string* problem = nullptr) {
    if (!text) return nlohmann::json::object();
    std::string why;
    try {
        auto j = ParseJsonFile(what, *text);
        if (j.is_object()) return j;
        why = what + ": expected a JSON object at the root";
    } catch (const ContentError& e) {
        why = e.what();
    }
    Log::Error(why);
    if (problem) *problem = why;
    return nlohmann::json::object();
}
}  // namespace

const nlohmann::json& Settings::Get() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_settings)
        g_settings =
            LoadObject("settings.json", Resources::ReadText("settings.json"), &g_settingsProblem);
    return *g_settings;
}

std::string Settings::Problem() {
    Get();
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_settingsProblem;
}

std::string Settings::String(const std::string& key, const std::string& fallback) {
    const auto& s = Get();
    auto it = s.find(key);
    return it != s.end() && it->is_string() ? it->get<std::string>() : fallback;
}

void Settings::Reload() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_settings.reset();
    g_settingsProblem.clear();
}

void RemoteConfig::SetDataDir(const std::filesystem::path& dir) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_remoteDir = dir;
}

void RemoteConfig::SetOverrideForTesting(std::optional<nlohmann::json> values) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_remoteOverride = std::move(values);
}

int64_t RemoteConfig::GetLong(const std::string& key) {
    nlohmann::json values;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_remoteOverride) {
            values = *g_remoteOverride;
        } else {
            values = LoadObject("remote_config.json", Resources::ReadText("remote_config.json"));
            if (!g_remoteDir.empty()) {
                std::ifstream in(g_remoteDir / "remote_config.json");
                if (in) {
                    std::string text((std::istreambuf_iterator<char>(in)), {});
                    values.update(LoadObject("remote_config.json (data dir)", text));
                }
            }
        }
    }
    auto it = values.find(key);
    if (it == values.end()) throw std::runtime_error("no remote value \"" + key + "\"");
    if (!it->is_number_integer() ||
        (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)))
        throw std::runtime_error("remote value \"" + key + "\" is not an integer");
    return it->get<int64_t>();
}

}  // namespace engine
