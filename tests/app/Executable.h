#pragma once
// Runs the real inkguard executable headless, as a user would from a shell.
#include <filesystem>
#include <string>

struct Outcome {
    int status = -1;  // the exit status, -1 when the program did not exit normally
    std::string out;
    std::string err;
};

/// Runs `inkguard ARGS` (ARGS as a shell would split them) with the dummy video and audio drivers,
/// in `cwd` when one is given; `unprivileged`: as the user "nobody" when the tests run as root,
/// so that file permissions apply.
Outcome Execute(const std::string& args, const std::filesystem::path& cwd = {},
                bool unprivileged = false);

/// A new empty directory under the temporary directory; the caller removes it.
std::filesystem::path MakeScratchDir();
