/*
 * Decides whether the local services can run by looking at one content file, and converts the
 * verdict to and from its name. The check runs as a pool task whose int value is a
 * DependencyStatus, so a caller casts it back. A forced status, guarded by a mutex, takes the
 * place of the file check.
 */
#include "engine/services/LocalAppServices.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/Resources.h"

namespace engine {

namespace {
// Holds a plain pointer without ownership: whoever sets it must set null or another service before
// destroying this one.
AppServices* g_current = nullptr;

// ParseStatus finds only what is listed here, so a new status needs an entry here as well as a
// case in DependencyStatusName.
constexpr DependencyStatus kAll[] = {DependencyStatus::Available,
                                     DependencyStatus::UnavailableDisabled,
                                     DependencyStatus::UnavailableInvalid,
                                     DependencyStatus::UnavailableMissing,
                                     DependencyStatus::UnavailablePermission,
                                     DependencyStatus::UnavailableUpdateRequired,
                                     DependencyStatus::UnavailableUpdating,
                                     DependencyStatus::UnavailableOther};
}  // namespace

AppServices* AppServices::Current() { return g_current; }
void AppServices::SetCurrent(AppServices* service) { g_current = service; }

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdateRequired:
            return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "UnavailableOther";
}

bool LocalAppServices::ParseStatus(const std::string& name, DependencyStatus& out) {
    for (DependencyStatus s : kAll)
        if (name == DependencyStatusName(s)) {
            out = s;
            return true;
        }
    return false;
}

void LocalAppServices::ForceStatus(std::optional<DependencyStatus> status) {
    std::lock_guard<std::mutex> lock(mutex_);
    forced_ = status;
}

Task LocalAppServices::CheckAndFixDependenciesAsync() {
    std::optional<DependencyStatus> forced;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        forced = forced_;
    }
    // The task captures a copy of the forced status, so a later ForceStatus does not change a
    // check already requested.
    return pool_.Run([forced]() -> int {
        if (forced) return static_cast<int>(*forced);
        auto text = Resources::ReadText("remote_config.json");
        if (!text) return static_cast<int>(DependencyStatus::UnavailableMissing);
        // With exceptions turned off, malformed text comes back as a discarded value; valid JSON
        // such as [1] fails the object test and gets the same answer.
        auto j = nlohmann::json::parse(*text, nullptr, false);
        if (j.is_discarded() || !j.is_object())
            return static_cast<int>(DependencyStatus::UnavailableInvalid);
        return static_cast<int>(DependencyStatus::Available);
    });
}

}  // namespace engine
