#include "engine/content/Resources.h"

#include <fstream>
#include <sstream>

namespace engine {

namespace {
std::filesystem::path& ContentDirRef() {
    static std::filesystem::path dir = INKGUARD_CONTENT_DIR;
    return dir;
}
std::filesystem::path& GeneratedDirRef() {
    static std::filesystem::path dir = INKGUARD_GENERATED_DIR;
    return dir;
}
bool IsSafeRelative(const std::filesystem::path& p) {
    if (p.empty() || p.is_absolute() || p.has_root_name()) return false;
    for (auto& part : p)
        if (part == "..") return false;
    return true;
}
}  // namespace

const std::filesystem::path& Resources::contentDir() { return ContentDirRef(); }
const std::filesystem::path& Resources::generatedDir() { return GeneratedDirRef(); }
void Resources::setContentDir(std::filesystem::path dir) { ContentDirRef() = std::move(dir); }
void Resources::setGeneratedDir(std::filesystem::path dir) { GeneratedDirRef() = std::move(dir); }

std::optional<std::filesystem::path> Resources::Resolve(
    const std::string& name, std::initializer_list<const char*> extensions) {
    std::filesystem::path rel(name);
    if (!IsSafeRelative(rel)) return std::nullopt;
    for (const auto* base : {&contentDir(), &generatedDir()}) {
        std::filesystem::path p = *base / rel;
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p;
        for (const char* ext : extensions) {
            std::filesystem::path q = *base / (name + ext);
            if (std::filesystem::is_regular_file(q, ec)) return q;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Resources::ReadText(const std::string& name) {
    auto path = Resolve(name, {".json", ".txt"});
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace engine
