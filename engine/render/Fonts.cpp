/*
 * Builds the paths of the two UI font files under one shared directory and checks that each file
 * opens and begins with a known font tag. A mutex guards the directory, since it can be replaced
 * while other threads ask for paths.
 */
#include "engine/render/Fonts.h"

#include <array>
#include <cstring>
#include <fstream>
#include <mutex>

namespace engine {

namespace {
constexpr const char* kSystemDir = "/usr/share/fonts/truetype/dejavu";
std::mutex g_mutex;
std::filesystem::path g_dir = kSystemDir;

// A TrueType or OpenType file starts with one of these tags.
bool LooksLikeAFont(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<char, 4> tag{};
    // A file that cannot be opened, or is shorter than four bytes, fails here.
    if (!in.read(tag.data(), tag.size())) return false;
    return std::memcmp(tag.data(), "\0\1\0\0", 4) == 0 || std::memcmp(tag.data(), "true", 4) == 0 ||
           std::memcmp(tag.data(), "OTTO", 4) == 0;
}
}  // namespace

std::filesystem::path Fonts::Path(bool bold) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_dir / (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
}

std::string Fonts::Missing() {
    // The regular font is tried first, so when both are bad only that one is named.
    for (bool bold : {false, true}) {
        std::filesystem::path file = Path(bold);
        if (!LooksLikeAFont(file))
            return "the UI font " + file.string() +
                   " is missing or unreadable (it comes with the package fonts-dejavu-core)";
    }
    return {};
}

void Fonts::SetDirectoryForTesting(const std::filesystem::path& dir) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_dir = dir.empty() ? std::filesystem::path(kSystemDir) : dir;
}

}  // namespace engine
