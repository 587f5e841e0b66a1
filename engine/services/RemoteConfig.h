#pragma once
// Remote configuration values from content/remote_config.json, overridable by a file of the
// same name in the data directory.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class RemoteConfig {
public:
    static void SetDataDir(const std::filesystem::path& dir);
    /// The active value of a key as a 64-bit integer. Throws std::runtime_error with the reason
    /// when the key is missing or not an integer.
    static int64_t GetLong(const std::string& key);
    static void SetOverrideForTesting(std::optional<nlohmann::json> values);
};

}  // namespace engine
