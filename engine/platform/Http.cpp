/*
 * Performs one blocking GET on a curl handle made for that call. Get turns away bad addresses and
 * an unreachable network before LoadCurl runs, so such calls do not load the library. It then sets
 * the options, and during the transfer curl hands the received data to Append, which fills the
 * response body through a Sink. Failures leave through Failed, which logs them and returns a
 * response with status 0 and no body.
 */
#include "engine/platform/Http.h"

#include <memory>
#include <mutex>
#include <string>

#include <curl/curl.h>

#include "engine/platform/Log.h"
#include "engine/platform/Network.h"
#include "engine/platform/SharedLibrary.h"
#include "engine/platform/WebUrl.h"

namespace engine {

namespace {

// libcurl and the two dozen libraries behind it (TLS, Kerberos, LDAP...) are loaded on the first
// request, not at every start of the game: most sessions make none.
struct Curl {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    CURLcode initialised = CURLE_FAILED_INIT;  // curl_global_init's result
    std::string error;                         // why libcurl could not be loaded, if it could not
};

// Loads libcurl and runs curl_global_init once; the result is kept for every later call. The
// library stays loaded for the rest of the process.
const Curl& LoadCurl() {
    // A function-local static is initialised once, and other threads arriving meanwhile wait for
    // it. A failed load is kept too, so it is not retried.
    static const Curl curl = [] {
        Curl c;
        SharedLibrary lib("libcurl.so.4");
        if (!lib.ok()) {
            c.error = "cannot load libcurl: " + lib.error();
            return c;
        }
        lib.Bind(c.globalInit, "curl_global_init");
        lib.Bind(c.easyInit, "curl_easy_init");
        lib.Bind(c.easySetopt, "curl_easy_setopt");
        lib.Bind(c.easyPerform, "curl_easy_perform");
        lib.Bind(c.easyGetinfo, "curl_easy_getinfo");
        lib.Bind(c.easyStrerror, "curl_easy_strerror");
        lib.Bind(c.easyCleanup, "curl_easy_cleanup");
        // Tested before the first call through a bound pointer. On this return initialised still
        // holds CURLE_FAILED_INIT, which makes Get report the error.
        if (!lib.missing().empty()) {
            c.error = "libcurl lacks a function the game calls (" + lib.missing() + ")";
            return c;
        }
        c.initialised = c.globalInit(CURL_GLOBAL_DEFAULT);
        if (c.initialised != CURLE_OK) c.error = c.easyStrerror(c.initialised);
        return c;
    }();
    return curl;
}

struct EasyCleanup {
    // unique_ptr calls this only for a non-null handle, so LoadCurl has already succeeded by then.
    void operator()(CURL* handle) const { LoadCurl().easyCleanup(handle); }
};
using Easy = std::unique_ptr<CURL, EasyCleanup>;

struct Sink {
    std::string* body;
    bool tooLarge = false;
};

size_t Append(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    size_t n = size * count;
    // Checked before appending, so the body never exceeds the limit: 8 << 20 is 8388608 bytes, and
    // a body of just that size still passes.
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
    const Curl& lib = LoadCurl();
    if (lib.initialised != CURLE_OK) return Failed(url, lib.error);
    Easy curl(lib.easyInit());
    if (!curl) return Failed(url, "cannot create a curl handle");

    HttpResponse response;
    Sink sink{&response.body};
    char detail[CURL_ERROR_SIZE] = "";
    // curl reads a timeout of 0 as no limit, so zero and negative values become 1 ms.
    const long timeoutMs = timeout.count() > 0 ? static_cast<long>(timeout.count()) : 1;

    CURLcode rc = CURLE_OK;
    // After the first option that fails the rest are skipped, so rc keeps that error.
    // curl_easy_setopt is variadic, so numbers must be passed as long.
    auto set = [&](CURLoption option, auto value) {
        if (rc == CURLE_OK) rc = lib.easySetopt(curl.get(), option, value);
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
    if (rc != CURLE_OK) return Failed(url, std::string("setup: ") + lib.easyStrerror(rc));

    rc = lib.easyPerform(curl.get());
    if (rc != CURLE_OK) {
        // A refusal by Append arrives here as a plain write error; the flag lets the message name
        // the cause.
        if (sink.tooLarge)
            return Failed(
                url, "the response is larger than " + std::to_string(kMaxBodyBytes) + " bytes");
        return Failed(url, detail[0] ? std::string(detail) : lib.easyStrerror(rc));
    }
    // A 404 or 500 also gets here, since curl does not treat them as failures by default; error
    // stays empty.
    rc = lib.easyGetinfo(curl.get(), CURLINFO_RESPONSE_CODE, &response.status);
    if (rc != CURLE_OK) return Failed(url, lib.easyStrerror(rc));
    return response;
}

}  // namespace engine
