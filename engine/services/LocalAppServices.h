#pragma once
// The local app-services dependency check. What the local services depend on is their data:
// content/remote_config.json must be present (else UnavailableMissing) and a JSON object (else
// UnavailableInvalid). Tests and scripts may force another answer.
#include <mutex>
#include <optional>

#include "engine/services/AppServices.h"

namespace engine {

class LocalAppServices : public AppServices {
public:
    explicit LocalAppServices(TaskPool& pool) : pool_(pool) {}
    Task CheckAndFixDependenciesAsync() override;
    /// Answer `status` instead of checking; std::nullopt checks again.
    void ForceStatus(std::optional<DependencyStatus> status);
    /// "Available", "UnavailableMissing", ... as DependencyStatusName writes them.
    static bool ParseStatus(const std::string& name, DependencyStatus& out);

private:
    TaskPool& pool_;
    std::mutex mutex_;
    std::optional<DependencyStatus> forced_;
};

}  // namespace engine
