/*
 * Sends real requests through Http::Get to a one-shot server on the loopback interface and checks
 * what comes back, what is logged and whether the server was contacted. Each LoopbackServer
 * answers on its own thread, while the test thread makes the blocking call and then reads the
 * recorded request and connection flag. The fixture keeps proxies out of the way, captures the log
 * and undoes the forced offline state after each test.
 */
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/platform/Http.h"
#include "engine/platform/Log.h"
#include "engine/platform/Network.h"
#include "tests/engine/platform/TestSupport.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

// A socket on 127.0.0.1 at a free port. Listening, it answers one request with `reply` (raw
// HTTP), or, with an empty reply, says nothing until the client hangs up. Not listening, it
// refuses connections.
class LoopbackServer {
public:
    // The address is bound with port 0, so the system picks a free port and getsockname reads it
    // back for Url. The thread starts last, once the descriptors it polls exist.
    explicit LoopbackServer(std::string reply, bool listening = true) : reply_(std::move(reply)) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        bool ok = fd_ >= 0 && pipe(stop_) == 0 &&
                  bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                  getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0 &&
                  (!listening || listen(fd_, 1) == 0);
        EXPECT_TRUE(ok) << "loopback server setup failed";
        port_ = ntohs(addr.sin_port);
        if (ok && listening) thread_ = std::thread([this] { Serve(); });
    }
    // The byte written to the pipe wakes a thread that is blocked in Wait. Joining comes before
    // closing, so that the thread never polls a descriptor that is already closed.
    ~LoopbackServer() {
        if (stop_[1] >= 0) (void)!write(stop_[1], "x", 1);
        if (thread_.joinable()) thread_.join();
        for (int fd : {fd_, stop_[0], stop_[1]})
            if (fd >= 0) close(fd);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    bool connected() const { return connected_; }
    std::string request() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return request_;
    }

private:
    // Waits for `fd` to be readable; false once the test is over or after a safety limit.
    bool Wait(int fd) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        // The stop byte is never read, so once it is sent every later Wait returns false too, even
        // if `fd` has data.
        return poll(fds, 2, 10000) > 0 && !(fds[1].revents & POLLIN);
    }
    void Serve() {
        if (!Wait(fd_)) return;
        int client = accept(fd_, nullptr, nullptr);
        if (client < 0) return;
        connected_ = true;
        std::string got;
        char buf[4096];
        // A request may arrive in several pieces, so reading goes on until the blank line that
        // ends the headers.
        while (got.find("\r\n\r\n") == std::string::npos && Wait(client)) {
            ssize_t n = recv(client, buf, sizeof buf, 0);
            if (n <= 0) break;
            got.append(buf, static_cast<size_t>(n));
        }
        {
            // Stored before the reply is sent: a client that has its answer can rely on request()
            // being complete.
            std::lock_guard<std::mutex> lock(mutex_);
            request_ = got;
        }
        if (!reply_.empty()) {
            (void)!send(client, reply_.data(), reply_.size(), MSG_NOSIGNAL);
        } else {
            // Keeps the connection open without a word. The loop ends when the client closes it,
            // as recv then returns 0, or when the destructor signals.
            while (Wait(client) && recv(client, buf, sizeof buf, 0) > 0) {
            }
        }
        close(client);
    }

    std::string reply_;
    int fd_ = -1;
    // The value -1 marks a descriptor that was never opened, which the destructor skips.
    int stop_[2] = {-1, -1};
    int port_ = 0;
    std::thread thread_;
    // Atomic because the server thread sets it while the test thread may be reading it.
    std::atomic<bool> connected_{false};
    mutable std::mutex mutex_;
    std::string request_;
};

// Each entry in `headers` must bring its own line ending, because the blank line that closes the
// header block follows it directly.
std::string Reply(const std::string& statusLine, const std::string& body,
                  const std::string& headers = "") {
    return "HTTP/1.1 " + statusLine + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

class HttpTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetQuiet(true); }
    void TearDown() override {
        Network::SetForcedOffline(false);
        Log::SetQuiet(false);
    }
    // A proxy from the environment must not take the loopback requests elsewhere.
    ScopedEnv noProxy{"no_proxy", "127.0.0.1"};
    ScopedEnv noProxyUpper{"NO_PROXY", "127.0.0.1"};
    Log::Capture log;
};

TEST_F(HttpTest, ReturnsStatusAndBody) {
    struct Case {
        std::string reply;
        long status;
        std::string body;
    };
    // A 404 is an answer like any other: its status and body are returned and the error stays
    // empty.
    const Case cases[] = {
        {Reply("200 OK", "{\"ads\":1}\n"), 200, "{\"ads\":1}\n"},
        {Reply("404 Not Found", "missing"), 404, "missing"},
        {Reply("204 No Content", ""), 204, ""},
    };
    for (const Case& c : cases) {
        LoopbackServer server(c.reply);
        HttpResponse r = Http::Get(server.Url("/config.json?v=2"), 5s);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.error, "");
        EXPECT_TRUE(server.request().starts_with("GET /config.json?v=2 HTTP/1.1\r\n"))
            << server.request();
    }
    EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.texts());
}

TEST_F(HttpTest, FailuresComeBackAsErrorsAndAreLogged) {
    struct Case {
        const char* name;
        std::string reply;
        bool listening;
        // A function rather than a string, since the port is known only once the server has been
        // built.
        std::function<std::string(const LoopbackServer&)> url;
        std::string errorPart;  // a word of the message that shows it failed for the right reason
        bool contacts;          // whether the server is reached at all
    };
    auto path = [](const LoopbackServer& s) { return s.Url("/x"); };
    const Case cases[] = {
        {"silent server", "", true, path, "timed out", true},
        {"refused", "", false, path, "connect", false},
        {"redirect to a file", Reply("302 Found", "", "Location: file:///etc/passwd\r\n"), true,
         path, "file", true},
        {"file address", "", true,
         [](const LoopbackServer&) { return std::string("file:///etc/passwd"); }, "http", false},
    };
    for (const Case& c : cases) {
        log.Clear();
        LoopbackServer server(c.reply, c.listening);
        // The silent server holds out for up to 10 seconds, so it is the client's 300 ms limit
        // that ends that case.
        HttpResponse r = Http::Get(c.url(server), 300ms);
        EXPECT_EQ(r.status, 0) << c.name;
        EXPECT_EQ(r.body, "") << c.name;
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << c.name << ": " << r.error;
        EXPECT_EQ(server.connected(), c.contacts) << c.name;
        EXPECT_EQ(log.lines().size(), 1u) << c.name;
    }
}

TEST_F(HttpTest, OfflineRequestsNeverLeaveTheProcess) {
    // The server is ready with a good reply, so only the offline flag can make this request fail.
    LoopbackServer server(Reply("200 OK", "hello"));
    Network::SetForcedOffline(true);
    HttpResponse r = Http::Get(server.Url("/"), 5s);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.empty());
    EXPECT_FALSE(server.connected());
}

}  // namespace
