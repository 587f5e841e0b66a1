/*
 * Finds resource files by relative name below two process-wide folders, and works out at startup
 * where those folders are. Locate only returns the folders it found; the caller must hand them to
 * the setters before Resolve or ReadText can find anything. A folder counts as content when it
 * holds scene.json. The existence tests use the error_code forms of the filesystem calls, so an
 * unreadable path counts as absent instead of throwing.
 */
#include "engine/content/Resources.h"

#include <fstream>
#include <sstream>

namespace engine {

namespace {
std::filesystem::path& ContentDirRef() {
    // A function-local static is built on first use, so other static initialisers may call this in
    // any order.
    static std::filesystem::path dir;
    return dir;
}
std::filesystem::path& GeneratedDirRef() {
    static std::filesystem::path dir;
    return dir;
}
bool IsSafeRelative(const std::filesystem::path& p) {
    // On Windows "C:notes.txt" has a root name without being absolute, hence the third test.
    if (p.empty() || p.is_absolute() || p.has_root_name()) return false;
    // Compares whole path parts: "a..b" passes, but "a/../b" is refused although it would stay
    // inside.
    for (auto& part : p)
        if (part == "..") return false;
    return true;
}
bool HoldsContent(const std::filesystem::path& dir) {
    std::error_code ec;
    // Without the empty test, scene.json would be looked up in the working directory.
    return !dir.empty() && std::filesystem::is_regular_file(dir / "scene.json", ec);
}
std::filesystem::path Tidy(const std::filesystem::path& p) {
    std::error_code ec;
    auto canonical = std::filesystem::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : canonical;
}

// The dirs a build tree's kBuildTreeFile names, relative ones taken from the file's folder.
std::optional<ContentDirs> ReadBuildTreeFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    ContentDirs dirs;
    std::string line;
    while (std::getline(in, line)) {
        // Files with Windows line ends keep a carriage return where text mode does not strip it,
        // and it would become part of the folder name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
        // Splits at the first '=', so a folder name may contain more of them. Joining with an
        // absolute path yields that path alone, so absolute folders stand as written.
        std::filesystem::path value = file.parent_path() / line.substr(eq + 1);
        std::string key = line.substr(0, eq);
        if (key == "content") dirs.content = Tidy(value);
        if (key == "generated") dirs.generated = Tidy(value);
    }
    if (!HoldsContent(dirs.content)) return std::nullopt;
    // A file that names only the content folder uses it for both.
    if (dirs.generated.empty()) dirs.generated = dirs.content;
    return dirs;
}
}  // namespace

const std::filesystem::path& Resources::contentDir() { return ContentDirRef(); }
const std::filesystem::path& Resources::generatedDir() { return GeneratedDirRef(); }
void Resources::setContentDir(std::filesystem::path dir) { ContentDirRef() = std::move(dir); }
void Resources::setGeneratedDir(std::filesystem::path dir) { GeneratedDirRef() = std::move(dir); }

std::optional<ContentDirs> Resources::Locate(const std::filesystem::path& exeDir,
                                             const std::filesystem::path& installed) {
    if (exeDir.empty()) return std::nullopt;
    if (!installed.empty()) {
        std::filesystem::path share = Tidy(exeDir / installed);
        if (HoldsContent(share)) return ContentDirs{share, share};
    }
    return ReadBuildTreeFile(exeDir / kBuildTreeFile);
}

std::optional<std::filesystem::path> Resources::Resolve(
    const std::string& name, std::initializer_list<const char*> extensions) {
    std::filesystem::path rel(name);
    if (!IsSafeRelative(rel)) return std::nullopt;
    // The folder takes precedence over the exact name: for "ui" with ".json", ui.json in the
    // content folder wins over a plain ui in the generated one.
    for (const auto* base : {&contentDir(), &generatedDir()}) {
        if (base->empty()) continue;
        std::filesystem::path p = *base / rel;
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p;
        for (const char* ext : extensions) {
            // The extension is appended, not substituted, so "hero.v2" is tried as hero.v2.json.
            std::filesystem::path q = *base / (name + ext);
            if (std::filesystem::is_regular_file(q, ec)) return q;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Resources::ReadText(const std::string& name) {
    auto path = Resolve(name, {".json", ".txt"});
    if (!path) return std::nullopt;
    // Binary mode keeps the bytes as stored, line ends included.
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace engine
