#pragma once
// Build settings from content/settings.json: ad unit ids, tokens, addresses and the local ad
// network's behaviour (read by LocalAdNetwork.h). Its "physics" section is read and validated by
// engine/physics/PhysicsSettings.h; remote configuration is a service of its own
// (RemoteConfigService.h).
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class Settings {
public:
    /// The settings object (empty when the file is missing or bad; the fault is logged once).
    static const nlohmann::json& Get();
    static std::string String(const std::string& key, const std::string& fallback = "");
    /// Reads the file again (a session may point at another content dir).
    static void Reload();
};

}  // namespace engine
