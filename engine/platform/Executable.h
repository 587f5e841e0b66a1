#pragma once
// Where the running program's file is, so that it can find what was installed beside it.
#include <filesystem>

namespace engine {

class Executable {
public:
    /// The running executable's absolute path with links resolved (/proc/self/exe); else
    /// `argv0` made absolute when it names a file; else empty.
    static std::filesystem::path Path(const char* argv0);
};

}  // namespace engine
