#include <chrono>
#include <fcntl.h>
#include <future>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "tests/engine/platform/TestSupport.h"

using engine::Log;

// A thread whose line waits for the file (here a pipe nobody reads yet; in the browser, a write
// that the page's thread carries out) holds no other thread's line up: that one is taken at
// once, and both reach the file in order when it opens.
TEST(LogTest, ALineWaitingForTheFileHoldsNoOtherThreadUp) {
    TempDir dir;
    const auto pipe = dir.path() / "game.log";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    Log::SetQuiet(true);
    Log::Capture capture;
    Log::SetFile(pipe);
    std::thread first([] { Log::Info("first"); });  // blocks opening the pipe
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto second = std::async(std::launch::async, [] { Log::Error("second"); });
    const bool taken = second.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    first.join();
    second.get();
    Log::SetFile({});
    Log::SetQuiet(false);
    EXPECT_TRUE(taken) << "the second line waited for the first one's file";
    EXPECT_EQ(capture.texts(), (std::vector<std::string>{"first", "second"}));
    std::string text(256, '\0');
    const ssize_t n = ::read(reader, text.data(), text.size());
    ::close(reader);
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    EXPECT_EQ(text, "[info] first\n[error] second\n");
}
