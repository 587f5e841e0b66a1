/*
 * Tries one source after another and returns the first that gives a usable path. File system
 * failures arrive as error codes, so a failed lookup leads to the next source or an empty path.
 */
#include "engine/platform/Executable.h"

#include <cstdlib>
#include <string_view>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <SDL.h>
#endif

namespace engine {

std::filesystem::path Executable::Path(const char* argv0, const std::filesystem::path& selfLink) {
#ifdef __EMSCRIPTEN__
    // No /proc in the browser: SDL names the folder the page's files are laid out from.
    (void)selfLink;
    if (char* base = SDL_GetBasePath()) {
        std::filesystem::path dir(base);
        SDL_free(base);
        return dir / (argv0 && *argv0 ? std::filesystem::path(argv0).filename()
                                      : std::filesystem::path("inkguard"));
    }
#endif
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink(selfLink, ec);
    // A link's text comes back as stored, and a relative one would count from the link's own
    // folder, so it is passed over.
    if (!ec && self.is_absolute()) return self;
    if (!argv0 || !*argv0) return {};
    std::string_view name(argv0);
    if (name.find('/') != std::string_view::npos) {
        // Resolved against the current directory, so call this before the program changes it.
        std::filesystem::path p = std::filesystem::canonical(argv0, ec);
        return ec ? std::filesystem::path() : p;
    }
    // Started through PATH: the first entry holding an executable of that name.
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "";
    while (!dirs.empty()) {
        size_t colon = dirs.find(':');
        std::string_view dir = dirs.substr(0, colon);
        // The last entry has no colon and leaves nothing: "/a:/b" yields "/a", "/b", then the loop
        // ends.
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
        if (dir.empty()) continue;
        std::filesystem::path candidate = std::filesystem::path(dir) / name;
        // Folders can pass the X_OK test too, hence the second check.
        if (::access(candidate.c_str(), X_OK) == 0 &&
            std::filesystem::is_regular_file(candidate, ec)) {
            std::filesystem::path p = std::filesystem::canonical(candidate, ec);
            if (!ec) return p;
        }
    }
    return {};
}

}  // namespace engine
