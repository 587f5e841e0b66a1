#pragma once
// One synchronous HTTP GET over libcurl. Safe to call from any thread.
#include <chrono>
#include <string>

namespace engine {

struct HttpResponse {
    long status = 0;    // the HTTP status; 0 when no response arrived
    std::string body;   // as received (redirects followed)
    std::string error;  // empty once a response arrived, whatever its status; else why not
};

class Http {
public:
    /// Fetches an http:// or https:// address (other schemes are refused, also on redirects).
    /// `timeout` bounds the whole request. Fails at once when Network::IsReachable() is false.
    /// Failures are logged as well as returned.
    static HttpResponse Get(const std::string& url, std::chrono::milliseconds timeout);

    /// Bodies above this size are cut off and the request fails; the game only reads small files.
    static constexpr size_t kMaxBodyBytes = 8u << 20;
};

}  // namespace engine
