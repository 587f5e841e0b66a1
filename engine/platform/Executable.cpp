#include "engine/platform/Executable.h"

#include <string_view>

namespace engine {

std::filesystem::path Executable::Path(const char* argv0) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && self.is_absolute()) return self;
    if (argv0 && std::string_view(argv0).find('/') != std::string_view::npos) {
        std::filesystem::path p = std::filesystem::canonical(argv0, ec);
        if (!ec) return p;
    }
    return {};
}

}  // namespace engine
