#pragma once
// The local remote configuration: the "server" is content/remote_config.json with
// remote_config.json of the data directory over it; fetches run on a worker of the task pool.
// Activated values are kept in remote_config_active.json of the data directory, so a run sees
// what an earlier run activated (as the vendor SDK keeps them on the device).
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/services/RemoteConfigService.h"

namespace engine {

class LocalRemoteConfig : public RemoteConfigService {
public:
    /// How the server answers the coming fetches.
    enum class Outcome { Success, Failure, Throttled, Pending };

    /// `dataDir` empty: no override file, and activated values live in memory only.
    LocalRemoteConfig(TaskPool& pool, std::filesystem::path dataDir);

    Task FetchAsync(std::chrono::seconds cacheExpiration) override;
    Task ActivateAsync() override;
    FetchInfo Info() const override;
    int64_t GetLong(const std::string& key) const override;

    /// A throttled answer blocks fetches for `throttle` from its moment.
    void SetOutcome(Outcome outcome, std::chrono::seconds throttle = std::chrono::hours(1));
    /// A server value that wins over the files (until the next call for the same key).
    void SetServerValue(const std::string& key, nlohmann::json value);
    /// Replaces the active values (a script's starting point).
    void SetActiveValues(nlohmann::json values);
    /// How long the server takes to answer.
    void SetFetchLatency(std::chrono::milliseconds latency);
    nlohmann::json activeValues() const;
    nlohmann::json fetchedValues() const;

    /// Fetches still waiting for the server end at once (faulted); call before the pool goes.
    void Shutdown();

    /// "success", "failure", "throttled", "pending"; false for anything else.
    static bool ParseOutcome(const std::string& text, Outcome& out);

private:
    nlohmann::json ServerValues() const;
    void SaveActive() const;

    TaskPool& pool_;
    std::filesystem::path dataDir_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    Outcome outcome_ = Outcome::Success;
    std::chrono::seconds throttle_{3600};
    std::chrono::milliseconds latency_{0};
    nlohmann::json overrides_ = nlohmann::json::object();
    nlohmann::json fetched_ = nlohmann::json::object();
    bool hasFetched_ = false;
    nlohmann::json active_ = nlohmann::json::object();
    FetchInfo info_;
};

}  // namespace engine
