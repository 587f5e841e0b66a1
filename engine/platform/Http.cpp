#include "engine/platform/Http.h"

#include <memory>
#include <mutex>

#include <curl/curl.h>

#include "engine/platform/Log.h"
#include "engine/platform/Network.h"
#include "engine/platform/WebUrl.h"

namespace engine {

namespace {

struct EasyCleanup {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using Easy = std::unique_ptr<CURL, EasyCleanup>;

// curl_global_init must run once before any handle; its result is kept for every later call.
CURLcode GlobalInit() {
    static std::once_flag once;
    static CURLcode result = CURLE_FAILED_INIT;
    std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
    return result;
}

struct Sink {
    std::string* body;
    bool tooLarge = false;
};

size_t Append(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    size_t n = size * count;
    if (sink->body->size() + n > Http::kMaxBodyBytes) {
        sink->tooLarge = true;
        return 0;  // makes curl stop with CURLE_WRITE_ERROR
    }
    sink->body->append(data, n);
    return n;
}

HttpResponse Failed(const std::string& url, std::string error) {
    Log::Error("http: GET " + url + " failed (" + error + ")");
    HttpResponse r;
    r.error = std::move(error);
    return r;
}

}  // namespace

HttpResponse Http::Get(const std::string& url, std::chrono::milliseconds timeout) {
    if (!IsWebUrl(url)) return Failed(url, "only http and https addresses are fetched");
    if (!Network::IsReachable()) return Failed(url, "the network is unreachable");
    if (CURLcode rc = GlobalInit(); rc != CURLE_OK) return Failed(url, curl_easy_strerror(rc));
    Easy curl(curl_easy_init());
    if (!curl) return Failed(url, "cannot create a curl handle");

    HttpResponse response;
    Sink sink{&response.body};
    char detail[CURL_ERROR_SIZE] = "";
    const long timeoutMs = timeout.count() > 0 ? static_cast<long>(timeout.count()) : 1;

    CURLcode rc = CURLE_OK;
    auto set = [&](CURLoption option, auto value) {
        if (rc == CURLE_OK) rc = curl_easy_setopt(curl.get(), option, value);
    };
    set(CURLOPT_ERRORBUFFER, detail);
    set(CURLOPT_URL, url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, 5L);
    set(CURLOPT_TIMEOUT_MS, timeoutMs);
    set(CURLOPT_NOSIGNAL, 1L);  // signals cannot time out requests on worker threads
    set(CURLOPT_USERAGENT, "inkguard");
    set(CURLOPT_WRITEFUNCTION, &Append);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&sink));
    if (rc != CURLE_OK) return Failed(url, std::string("setup: ") + curl_easy_strerror(rc));

    rc = curl_easy_perform(curl.get());
    if (rc != CURLE_OK) {
        if (sink.tooLarge)
            return Failed(
                url, "the response is larger than " + std::to_string(kMaxBodyBytes) + " bytes");
        return Failed(url, detail[0] ? std::string(detail) : curl_easy_strerror(rc));
    }
    rc = curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &response.status);
    if (rc != CURLE_OK) return Failed(url, curl_easy_strerror(rc));
    return response;
}

}  // namespace engine
