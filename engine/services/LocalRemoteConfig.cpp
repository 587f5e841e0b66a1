/*
 * Plays the part of a remote configuration server on the local machine. FetchAsync merges two JSON
 * files and the overrides into fetched_, ActivateAsync copies that into active_ and saves it, and
 * GetLong reads only active_, so a new server value reaches the game only after a fetch and then
 * an activation. The tasks run on the pool and share all of this state with the callers under
 * mutex_. The constructor restores the values activated in an earlier run.
 */
#include "engine/services/LocalRemoteConfig.h"

#include <climits>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/content/Resources.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/Log.h"
#include "engine/platform/Network.h"
#include "engine/services/internal/JsonObjectText.h"

namespace engine {

namespace {
// Not owned and not guarded by a lock; the service must be unset here before it is destroyed.
RemoteConfigService* g_current = nullptr;

constexpr const char* kServerFile = "remote_config.json";
constexpr const char* kActiveFile = "remote_config_active.json";

// The JSON object in a file; empty when the file is missing, and logged when it is bad.
nlohmann::json ReadObject(const std::optional<std::filesystem::path>& path) {
    if (!path) return nlohmann::json::object();
    std::ifstream in(*path);
    if (!in) return nlohmann::json::object();
    std::stringstream text;
    text << in.rdbuf();
    return ParseJsonObject(path->string(), text.str());
}

// An empty directory gives no path at all; joined with the name it would point into the working
// directory.
std::optional<std::filesystem::path> InDataDir(const std::filesystem::path& dir, const char* name) {
    if (dir.empty()) return std::nullopt;
    return dir / name;
}
}  // namespace

RemoteConfigService* RemoteConfigService::Current() { return g_current; }
void RemoteConfigService::SetCurrent(RemoteConfigService* service) { g_current = service; }

// The text takes 19 characters for a four-digit year, well inside the buffer. localtime_r fills
// the caller's own struct, so threads do not share a result.
std::string FormatLocalTime(SystemTime time) {
    std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    return buf;
}

// Takes no lock, since no task can hold this object yet. Restoring leaves fetched_ and hasFetched_
// alone: saved values count as active, not as a fetch.
LocalRemoteConfig::LocalRemoteConfig(TaskPool& pool, std::filesystem::path dataDir)
    : pool_(pool), dataDir_(std::move(dataDir)) {
    nlohmann::json saved = ReadObject(InDataDir(dataDir_, kActiveFile));
    if (auto v = saved.find("values"); v != saved.end() && v->is_object()) active_ = *v;
    // Seconds since 1970 up to the end of the year 9999: anything past it is no time this
    // game wrote, and as a clock's time it would not fit.
    constexpr int64_t kLatestFetchTime = 253402300799;
    if (auto t = saved.find("fetchTime"); t != saved.end() && t->is_number_integer()) {
        // The parser stores non-negative integers as unsigned, so those are compared unsigned: a
        // huge one read as int64_t would turn negative. -1 and 253402300800 are both refused; a
        // fraction such as 1.5 never gets here and is passed over without a log line.
        const bool fits = t->is_number_unsigned()
                              ? t->get<uint64_t>() <= static_cast<uint64_t>(kLatestFetchTime)
                              : t->get<int64_t>() >= 0;
        if (fits)
            info_.fetchTime = SystemTime(std::chrono::seconds(t->get<int64_t>()));
        else
            Log::Error(kActiveFile + std::string(": fetchTime ") + t->dump() +
                       " is not a time from 1970 to 9999; taken as never fetched");
    }
}

// Later sources win, one top-level key at a time: a packaged {a:1, b:2}, a data directory file
// {a:5} and an override b=7 give {a:5, b:7}. The caller must hold mutex_ for overrides_. Both
// files are read afresh on every call.
nlohmann::json LocalRemoteConfig::ServerValues() const {
    nlohmann::json values = ReadObject(Resources::Resolve(kServerFile));
    values.update(ReadObject(InDataDir(dataDir_, kServerFile)));
    values.update(overrides_);
    return values;
}

// The task captures this, so the service must outlive it. A failure leaves the task as an
// exception, after info_ has recorded it.
Task LocalRemoteConfig::FetchAsync(std::chrono::seconds cacheExpiration) {
    return pool_.Run([this, cacheExpiration]() -> int {
        std::unique_lock<std::mutex> lock(mutex_);
#ifndef __EMSCRIPTEN__
        // The server's answer takes its time; a shutdown does not wait for it. (The browser
        // build has one thread, which a wait would hold up: there it answers at once.)
        wake_.wait_for(lock, latency_, [this] { return stopping_; });
#endif
        if (stopping_) throw std::runtime_error("the service shut down");
        SystemTime now = std::chrono::system_clock::now();
        // With an expiration of 3600 s, a fetch made 100 s ago is reused and one made 4000 s ago
        // is not; zero always asks again. Standing before the network and throttle checks, it lets
        // a fresh enough fetch succeed offline too.
        if (cacheExpiration.count() > 0 && hasFetched_ && now - info_.fetchTime < cacheExpiration) {
            info_.lastFetchStatus = FetchStatus::Success;
            return 0;
        }
        // Always throws, so the breaks after its calls are never reached. fetched_ and fetchTime
        // keep the last good fetch, which can still be activated.
        auto fail = [this](FetchFailureReason reason, const std::string& why) {
            info_.lastFetchStatus = FetchStatus::Failure;
            info_.lastFetchFailureReason = reason;
            throw std::runtime_error(why);
        };
        if (!Network::IsReachable()) fail(FetchFailureReason::Error, "the network is unreachable");
        // Refused here, a fetch does not push the end of the throttling further out.
        if (info_.throttledEndTime > now) fail(FetchFailureReason::Throttled, "fetch throttled");
        switch (outcome_) {
            case Outcome::Success:
                fetched_ = ServerValues();
                hasFetched_ = true;
                info_.lastFetchStatus = FetchStatus::Success;
                info_.fetchTime = now;
                return 0;
            case Outcome::Failure:
                fail(FetchFailureReason::Error, "the server answered with an error");
                break;
            case Outcome::Throttled:
                info_.throttledEndTime = now + throttle_;
                fail(FetchFailureReason::Throttled, "fetch throttled");
                break;
            case Outcome::Pending:
                // The task ends without an error though nothing was fetched; only lastFetchStatus
                // tells the two apart.
                info_.lastFetchStatus = FetchStatus::Pending;  // the server has not answered yet
                return 0;
        }
        return 0;
    });
}

// The result is 1 when the active values changed, and 0 when nothing was fetched or the fetched
// set equals the active one, in which case the file is not rewritten either.
Task LocalRemoteConfig::ActivateAsync() {
    return pool_.Run([this]() -> int {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!hasFetched_ || fetched_ == active_) return 0;
        active_ = fetched_;
        SaveActive();
        return 1;
    });
}

// Called with mutex_ held; locking it again here would deadlock. A failed write is only logged,
// and the new values stay active for this run.
void LocalRemoteConfig::SaveActive() const {
    auto path = InDataDir(dataDir_, kActiveFile);
    if (!path) return;
    nlohmann::json saved = {{"values", active_},
                            {"fetchTime", std::chrono::duration_cast<std::chrono::seconds>(
                                              info_.fetchTime.time_since_epoch())
                                              .count()}};
    std::ofstream out(*path, std::ios::trunc);
    if (out) out << saved.dump(2) << '\n';
    if (!out) Log::Error("remote config: cannot write " + path->string());
    out.close();
    DataDir::Committed();
}

FetchInfo LocalRemoteConfig::Info() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return info_;
}

int64_t LocalRemoteConfig::GetLong(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = active_.find(key);
    if (it == active_.end()) throw std::runtime_error("no active remote value \"" + key + "\"");
    // A whole number past INT64_MAX is no 64-bit integer: read as one it would wrap round.
    if (it->is_number_unsigned() && it->get<uint64_t>() > uint64_t{INT64_MAX})
        throw InvalidRemoteValue("remote value \"" + key +
                                 "\" is not a 64-bit integer: " + it->dump());
    if (it->is_number_integer()) return it->get<int64_t>();
    // The server keeps values as text; a whole number in text reads as that number.
    if (it->is_string()) {
        const std::string& s = it->get_ref<const std::string&>();
        // stoll stops at the first character that is no digit, so "12abc" yields 12 with used at 2
        // of 5 and is refused. Empty or out-of-range text throws, and is swallowed to end in the
        // InvalidRemoteValue below.
        size_t used = 0;
        try {
            int64_t v = std::stoll(s, &used);
            if (used == s.size()) return v;
        } catch (const std::exception&) {
        }
    }
    throw InvalidRemoteValue("remote value \"" + key + "\" is not a 64-bit integer: " + it->dump());
}

// The flag changes under the mutex so that a fetch about to sleep cannot miss the wake-up. It does
// not wait for running tasks to end.
void LocalRemoteConfig::Shutdown() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
}

void LocalRemoteConfig::SetOutcome(Outcome outcome, std::chrono::seconds throttle) {
    std::lock_guard<std::mutex> lock(mutex_);
    outcome_ = outcome;
    throttle_ = throttle;
    // The epoch lies before any current time, so the next fetch is not held back by an earlier
    // throttling.
    if (outcome != Outcome::Throttled) info_.throttledEndTime = {};
}

void LocalRemoteConfig::SetServerValue(const std::string& key, nlohmann::json value) {
    std::lock_guard<std::mutex> lock(mutex_);
    overrides_[key] = std::move(value);
}

// Bypasses fetching and is not saved; a later activation of a differing fetched set replaces these
// values. Anything but an object empties the set.
void LocalRemoteConfig::SetActiveValues(nlohmann::json values) {
    std::lock_guard<std::mutex> lock(mutex_);
    active_ = values.is_object() ? std::move(values) : nlohmann::json::object();
}

// A fetch already waiting keeps the latency it started with.
void LocalRemoteConfig::SetFetchLatency(std::chrono::milliseconds latency) {
    std::lock_guard<std::mutex> lock(mutex_);
    latency_ = latency;
}

nlohmann::json LocalRemoteConfig::activeValues() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return active_;
}

nlohmann::json LocalRemoteConfig::fetchedValues() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return fetched_;
}

// Matches the exact lower-case name; out is untouched when none fits.
bool LocalRemoteConfig::ParseOutcome(const std::string& text, Outcome& out) {
    static const std::pair<const char*, Outcome> names[] = {{"success", Outcome::Success},
                                                            {"failure", Outcome::Failure},
                                                            {"throttled", Outcome::Throttled},
                                                            {"pending", Outcome::Pending}};
    for (auto& [name, o] : names)
        if (text == name) {
            out = o;
            return true;
        }
    return false;
}

}  // namespace engine
