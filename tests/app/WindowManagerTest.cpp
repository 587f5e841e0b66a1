// The game's window on a desktop with a window manager (Xvfb with openbox, driven by the X
// tools, as scripts/measure-window drives it): the window manager's frame, its title bar above
// all, is part of what must fit on the screen.
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/Executable.h"

// Each test gets its own virtual X screen, runs openbox on it, opens the game there and compares
// the window's place, size and frame with the screen or with the size asked for. SetUp works in a
// fixed order: the tools, then the display number from Xvfb, then openbox, because every later
// command needs the display's name. OpenGame starts the game and polls Read until the geometry
// stops changing. The processes live in Started objects, which end them when reset.
extern char** environ;

namespace {

using namespace std::chrono_literals;

bool Installed(const char* tool) {
    return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// Gives back standard output alone; the exit status is dropped. A command that fails or prints
// nothing yields an empty string, which callers take as "not there yet" and ask again.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
        std::array<char, 4096> buf;
        size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
        ::pclose(pipe);
    }
    return out;
}

// A program started by the test and stopped (SIGTERM, then SIGKILL) with it.
class Started {
public:
    Started(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            int outFd = -1) {
        // The test's variables stand before the inherited ones, so a lookup that stops at the
        // first match finds the DISPLAY given here, not the desktop's.
        std::vector<std::string> vars(env);
        for (char** e = environ; *e; ++e) vars.emplace_back(*e);
        // These arrays point into argv and vars, so neither may change before the spawn. Each ends
        // with the null pointer that exec expects.
        std::vector<char*> args, envp;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        for (const auto& v : vars) envp.push_back(const_cast<char*>(v.c_str()));
        args.push_back(nullptr);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // Xvfb is told to write to descriptor 3, so the pipe's end must carry that number in the
        // child.
        if (outFd >= 0) posix_spawn_file_actions_adddup2(&actions, outFd, 3);
        // With -1 the destructor signals nothing and running() is false.
        if (::posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Started() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        // SIGTERM gets about 5 s to work (100 checks, 50 ms apart). A waitpid that returns the pid
        // has also reaped the child.
        for (int i = 0; i < 100; ++i) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return;
            std::this_thread::sleep_for(50ms);
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    // Two copies would both signal and wait for the same process.
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
    bool running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

private:
    pid_t pid_ = -1;
};

struct Geometry {
    // The client area without its frame: the frame's top edge is at y - top and its bottom edge at
    // y + height + bottom.
    int x = 0, y = 0, width = 0, height = 0;
    int left = 0, right = 0, top = 0, bottom = 0;  // the window manager's frame
    bool operator==(const Geometry&) const = default;
};

// A virtual screen of its own with openbox managing it.
class WindowManagerTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 1280, kHeight = 1024;

    void SetUp() override {
        // A skip here returns from SetUp and the test body does not run, but TearDown still does,
        // with its pointers null and data_ empty.
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xwininfo", "xprop"})
            if (!Installed(tool))
                GTEST_SKIP() << tool << " is missing (INKGUARD_SETUP_X11_TOOLS=1 scripts/setup)";
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // Xvfb picks a free display itself and writes its number to fd 3.
        xvfb_ = std::make_unique<Started>(
            std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0",
                                     std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24",
                                     "-nolisten", "tcp"},
            std::vector<std::string>{}, fds[1]);
        ::close(fds[1]);
        // The parent has closed its write end, so if Xvfb exits without writing, read returns 0
        // and the loop ends with an empty number instead of blocking.
        std::string number;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        display_ = ":" + number;
        wm_ = std::make_unique<Started>(std::vector<std::string>{"openbox"},
                                        std::vector<std::string>{"DISPLAY=" + display_});
        // The spawn returns before openbox has taken over the screen; a game opened too early
        // could be measured without a frame.
        for (int i = 0; i < 100 && !Managed(); ++i) std::this_thread::sleep_for(50ms);
        ASSERT_TRUE(Managed()) << "openbox did not start on " << display_;
        data_ = MakeScratchDir();
    }
    void TearDown() override {
        // Clients go before the server they are connected to, and the game has ended before its
        // data directory is removed.
        game_.reset();
        wm_.reset();
        xvfb_.reset();
        if (!data_.empty()) std::filesystem::remove_all(data_);
    }

    std::string X(const std::string& command) const {
        return Output("DISPLAY=" + display_ + " " + command);
    }
    // A window manager that follows the EWMH standard sets this property on the root window; xprop
    // prints "window id" only once it is there.
    bool Managed() const {
        return X("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
    }
    // Opens the game asking for `size` ("WxH") and waits for its window to settle; false when
    // it does not appear.
    bool OpenGame(const std::string& size, Geometry* settled) {
        game_ = std::make_unique<Started>(
            std::vector<std::string>{INKGUARD_BINARY, "--data-dir", data_.string(), "--window",
                                     size},
            std::vector<std::string>{"DISPLAY=" + display_, "SDL_VIDEODRIVER=x11",
                                     "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
        std::string id;
        Geometry last;
        int steady = 0;
        // At least 20 s of polling in all, cut short by ten readings in a row that equal the one
        // before, or by the game's exit.
        for (int i = 0; i < 400 && steady < 10; ++i) {
            std::this_thread::sleep_for(50ms);
            if (!game_->running()) return false;
            if (id.empty()) {
                std::istringstream found(X("xdotool search --name '^Inkguard$'"));
                found >> id;
                continue;
            }
            Geometry now;
            // A failed reading neither counts as steady nor resets the count.
            if (!Read(id, &now)) continue;
            steady = now == last ? steady + 1 : 0;
            last = now;
        }
        *settled = last;
        // After a timeout *settled holds the last reading, which means nothing unless this is
        // true.
        return steady >= 10;
    }
    bool Read(const std::string& id, Geometry* g) const {
        std::string frame = X("xprop -id " + id + " _NET_FRAME_EXTENTS");
        size_t eq = frame.find('=');
        if (eq == std::string::npos) return false;
        // The property's order is left, right, top, bottom: "= 1, 1, 20, 5" gives a title bar of
        // 20. On false, *g may be partly filled.
        if (std::sscanf(frame.c_str() + eq + 1, " %d, %d, %d, %d", &g->left, &g->right, &g->top,
                        &g->bottom) != 4)
            return false;
        std::string info = X("xwininfo -id " + id);
        auto field = [&](const std::string& name, int* v) {
            size_t at = info.find(name);
            return at != std::string::npos &&
                   std::sscanf(info.c_str() + at + name.size(), "%d", v) == 1;
        };
        return field("Absolute upper-left X:", &g->x) && field("Absolute upper-left Y:", &g->y) &&
               field("Width:", &g->width) && field("Height:", &g->height);
    }

    std::string display_;
    std::filesystem::path data_;
    std::unique_ptr<Started> xvfb_, wm_, game_;
};

TEST_F(WindowManagerTest, AWindowTallerThanTheScreenFitsWithItsTitleBar) {
    Geometry g;
    ASSERT_TRUE(OpenGame("1080x1920", &g)) << "the game's window did not settle";
    EXPECT_GT(g.top, 0) << "openbox gives every window a title bar";
    // The whole frame on the screen: the title bar above, the bottom edge (the banner) below.
    EXPECT_GE(g.y - g.top, 0);
    EXPECT_LE(g.y + g.height + g.bottom, kHeight);
    EXPECT_GE(g.x - g.left, 0);
    EXPECT_LE(g.x + g.width + g.right, kWidth);
    // As tall as it can be there, in the shape asked for.
    EXPECT_GE(g.height, kHeight - g.top - g.bottom - 1);
    // The tolerance leaves room for whole pixels: at a height of 1000 the width may be about 5
    // pixels off 562.5.
    EXPECT_NEAR(static_cast<double>(g.width) / g.height, 1080.0 / 1920.0, 0.005);
}

TEST_F(WindowManagerTest, AWindowThatFitsWithItsFrameKeepsItsSize) {
    Geometry g;
    // On a screen 1024 high this leaves 64 pixels for the title bar and the bottom edge, so
    // nothing needs to shrink.
    ASSERT_TRUE(OpenGame("540x960", &g)) << "the game's window did not settle";
    EXPECT_EQ(g.width, 540);
    EXPECT_EQ(g.height, 960);
}

}  // namespace
