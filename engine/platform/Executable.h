#pragma once
// Where the running program's file is, so that it can find what was installed beside it.
#include <filesystem>

namespace engine {

class Executable {
public:
    /// The running executable's absolute path with links resolved: the target of `selfLink`;
    /// else (no /proc) `argv0` made absolute when it holds a slash, or found in $PATH when it
    /// does not; else empty.
    static std::filesystem::path Path(const char* argv0,
                                      const std::filesystem::path& selfLink = "/proc/self/exe");
};

}  // namespace engine
