#include "engine/platform/DataDir.h"

#include <cstdlib>
#include <pwd.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "engine/platform/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <SDL.h>
#endif

namespace engine {

namespace fs = std::filesystem;

namespace {

fs::path HomeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // No $HOME (a bare service environment): ask the account database.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the system names no limit; 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A lookup without a match also returns 0, so found must be tested too.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir)
        return found->pw_dir;
    return {};
}

}  // namespace

fs::path DataDir::Resolve(std::optional<fs::path> override) {
    fs::path dir;
    if (override && !override->empty()) {
        dir = *override;
#ifdef __EMSCRIPTEN__
    } else if (char* pref = SDL_GetPrefPath(nullptr, "inkguard")) {
        // The browser's folder that the page keeps in its persistent storage.
        dir = fs::path(pref).parent_path();
        SDL_free(pref);
#endif
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME");
               xdg && *xdg && fs::path(xdg).is_absolute()) {
        // The base directory rules say a relative $XDG_DATA_HOME is to be ignored.
        dir = fs::path(xdg) / "inkguard";
    } else if (fs::path home = HomeDir(); !home.empty()) {
        dir = home / ".local" / "share" / "inkguard";
    } else {
        std::error_code cwdError;
        dir = fs::current_path(cwdError) / "inkguard-data";
        Log::Error("data: no home folder; keeping files in " + dir.string());
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) Log::Error("data: cannot create " + dir.string() + " (" + ec.message() + ")");
    return dir;
}

void DataDir::Committed() {
#ifdef __EMSCRIPTEN__
    // The page copies the data directory to the browser's storage in the background (a copy
    // asked for while one runs follows it, so the last write always gets there).
    EM_ASM({
        if (Module["persistData"]) Module["persistData"]();
    });
#endif
}

}  // namespace engine
