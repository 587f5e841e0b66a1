#pragma once
// The attribution service that a phone build reaches through its vendor SDK: a start with the
// app token, events with callback parameters, and ad-revenue reports. Main thread only.
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct AttributionConfig {
    std::string appToken;
    std::string environment;  // "production" or "sandbox"
};

struct AttributionEvent {
    explicit AttributionEvent(std::string t) : token(std::move(t)) {}
    void AddCallbackParameter(std::string key, std::string value) {
        callbackParameters.emplace_back(std::move(key), std::move(value));
    }
    std::string token;
    std::vector<std::pair<std::string, std::string>> callbackParameters;
};

struct AdRevenue {
    std::string source;  // the ad network, e.g. "admob_sdk"
    double amount = 0;   // in currency units
    std::string currency;
};

class Attribution {
public:
    virtual ~Attribution() = default;
    virtual void Start(const AttributionConfig& config) = 0;
    virtual void TrackEvent(const AttributionEvent& event) = 0;
    virtual void TrackAdRevenue(const AdRevenue& revenue) = 0;

    /// The service in use: the one set last, else an in-memory event log.
    static Attribution& Current();
    static void SetCurrent(Attribution* service);
};

}  // namespace engine
