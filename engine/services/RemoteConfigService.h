#pragma once
// The remote configuration service that a phone build reaches through the app-services SDK:
// values fetched from the server become visible to lookups only once activated.
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/services/Task.h"

namespace engine {

using SystemTime = std::chrono::system_clock::time_point;

enum class FetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

/// What the service knows about its latest fetch.
struct FetchInfo {
    FetchStatus lastFetchStatus = FetchStatus::Pending;  // Pending until a fetch answers
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    SystemTime throttledEndTime{};  // meaningful after a throttled fetch
    SystemTime fetchTime{};         // the last successful fetch
};

/// A key that has an active value which is not what was asked for (GetLong: not an integer that
/// fits 64 bits): a fault of the configuration, unlike a key with no value at all.
class InvalidRemoteValue : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RemoteConfigService {
public:
    virtual ~RemoteConfigService() = default;
    /// Fetches the server's values; a cached answer younger than `cacheExpiration` serves
    /// instead (zero always asks the server). The task faults when the fetch fails or is
    /// throttled; Info() tells which.
    virtual Task FetchAsync(std::chrono::seconds cacheExpiration) = 0;
    /// Makes the fetched values the active ones.
    virtual Task ActivateAsync() = 0;
    virtual FetchInfo Info() const = 0;
    /// The active value of a key as a 64-bit integer. Throws std::runtime_error with the
    /// reason when the key has no active value, InvalidRemoteValue (one) when it is not an
    /// integer that fits 64 bits.
    virtual int64_t GetLong(const std::string& key) const = 0;

    /// The service in use, or null when there is none.
    static RemoteConfigService* Current();
    static void SetCurrent(RemoteConfigService* service);
};

/// A time as local "YYYY-MM-DD HH:MM:SS", the form the game writes to its log.
std::string FormatLocalTime(SystemTime time);

}  // namespace engine
