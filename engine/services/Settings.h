#pragma once
// Build settings from content/settings.json (ad unit ids, tokens, addresses, physics) and
// remote configuration values from content/remote_config.json, overridable by a file of the
// same name in the data directory.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class Settings {
public:
    /// The settings object (empty when the file is missing or bad; the fault is logged once).
    static const nlohmann::json& Get();
    static std::string String(const std::string& key, const std::string& fallback = "");
    /// Why settings.json could not be used ("settings.json: not valid JSON: ..."); empty when it
    /// was read or is absent.
    static std::string Problem();
    /// Reads the file again (a session may point at another content dir).
    static void Reload();
};

class RemoteConfig {
public:
    static void SetDataDir(const std::filesystem::path& dir);
    /// The active value of a key as a 64-bit integer. Throws std::runtime_error with the reason
    /// when the key is missing or not an integer.
    static int64_t GetLong(const std::string& key);
    static void SetOverrideForTesting(std::optional<nlohmann::json> values);
};

}  // namespace engine
