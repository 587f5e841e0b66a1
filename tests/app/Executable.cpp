/*
 * Runs a command line through the shell, with stdout read from a pipe and stderr sent to a
 * temporary file, so that the two come back apart.
 */
#include "tests/app/Executable.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

Outcome Execute(const std::string& args, const std::filesystem::path& cwd, bool unprivileged) {
    char errPath[] = "/tmp/inkguard-stderr-XXXXXX";
    int fd = ::mkstemp(errPath);
    if (fd < 0) return {};
    ::close(fd);
    std::string cmd;
    if (!cwd.empty()) cmd = "cd '" + cwd.string() + "' && ";
    // The closing `env` is needed because setpriv runs a program, and the VAR=value words appended
    // next are no longer at the start of a shell command.
    if (unprivileged && ::geteuid() == 0)
        cmd += "setpriv --reuid=65534 --regid=65534 --clear-groups env ";
    cmd += std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + INKGUARD_BINARY + " " +
           args + " 2>" + errPath;
    Outcome r;
    if (FILE* pipe = ::popen(cmd.c_str(), "r")) {
        std::array<char, 4096> buf;
        size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
        // Called only after end of file: closing with output unread could end the child by
        // SIGPIPE.
        int status = ::pclose(pipe);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::ifstream err(errPath);
    r.err.assign(std::istreambuf_iterator<char>(err), {});
    std::remove(errPath);
    return r;
}

std::filesystem::path MakeScratchDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "inkguard-test-XXXXXX").string();
    // mkdtemp fills in the X's in place, so `pattern` then holds the real path.
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}
