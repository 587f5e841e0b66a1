#include "engine/platform/UrlOpener.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <sys/wait.h>
#include <thread>
#ifdef __EMSCRIPTEN__
#include <SDL.h>
#else
#include <spawn.h>
extern char** environ;
#endif

#include "engine/platform/Log.h"
#include "engine/platform/WebUrl.h"

namespace engine {

namespace {

std::mutex g_mutex;
UrlOpener::Launcher g_launcher;

#ifndef __EMSCRIPTEN__
// What xdg-open's exit status means (xdg-open(1)).
std::string OpenerFailure(const std::string& program, int status) {
    if (!WIFEXITED(status))
        return program + " was stopped by signal " + std::to_string(WTERMSIG(status));
    int code = WEXITSTATUS(status);
    const char* meaning = code == 3   ? "no browser or other program to open it was found"
                          : code == 4 ? "the browser could not open it"
                                      : "it failed";
    return program + " ended with status " + std::to_string(code) + ": " + meaning;
}

#endif

// Starts the opener for argv (the program, then the address) without waiting for it; returns
// why not, or an empty text once it runs. In the browser SDL opens the address in a new tab.
std::string Spawn(const std::vector<std::string>& argv) {
#ifdef __EMSCRIPTEN__
    if (SDL_OpenURL(argv.back().c_str()) != 0) return SDL_GetError();
    return {};
#else
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // glibc's posix_spawnp reports a program that cannot be run here, not in the child.
    int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) return "cannot run " + argv[0] + ": " + std::strerror(rc);
    // The opener may stay until the browser closes; reap it on the side so no frame waits for it.
    std::thread([pid, program = argv[0], url = argv.back()] {
        int status = 0;
        pid_t r;
        do {
            r = waitpid(pid, &status, 0);
        } while (r < 0 && errno == EINTR);
        if (r == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            Log::Error("url: could not open " + url + " (" + OpenerFailure(program, status) + ")");
    }).detach();
    return {};
#endif
}

}  // namespace

bool UrlOpener::Open(const std::string& url) {
    if (!IsWebUrl(url)) {
        Log::Error("url: refused to open '" + url + "' (only http and https addresses are opened)");
        return false;
    }
    Launcher launcher;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        launcher = g_launcher;
    }
    const std::vector<std::string> argv{"xdg-open", url};
    if (launcher) {
        if (launcher(argv)) return true;
        Log::Error("url: could not open " + url);
        return false;
    }
    if (std::string why = Spawn(argv); !why.empty()) {
        Log::Error("url: could not open " + url + " (" + why + ")");
        return false;
    }
    return true;
}

void UrlOpener::SetLauncherForTesting(Launcher launcher) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_launcher = std::move(launcher);
}

}  // namespace engine
