#pragma once
// The app-services SDK's own start: before analytics or remote configuration are used it checks
// (and where it can, fixes) what it depends on.
#include "engine/services/Task.h"

namespace engine {

enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};

/// "Available", "UnavailableMissing", ...
const char* DependencyStatusName(DependencyStatus status);

class AppServices {
public:
    virtual ~AppServices() = default;
    /// A task whose value() is the DependencyStatus.
    virtual Task CheckAndFixDependenciesAsync() = 0;

    /// The service in use, or null when there is none.
    static AppServices* Current();
    static void SetCurrent(AppServices* service);
};

}  // namespace engine
