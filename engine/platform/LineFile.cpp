/*
 * Keeps one descriptor open between appends, opening it on first use or after a close. Each append
 * measures the file, rotates it if the line would pass the limit, then writes; the measured size
 * is also where a failed write is cut back to.
 */
#include "engine/platform/LineFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {
std::string Reason(int err) { return std::strerror(err); }
}  // namespace

LineFile::~LineFile() { Close(); }

void LineFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    // The -1 makes a second Close harmless and tells Append to reopen.
    fd_ = -1;
}

bool LineFile::Open(std::string* why) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ >= 0) return true;
    if (why) *why = Reason(errno);
    return false;
}

bool LineFile::Append(std::string_view line, std::string* why) {
    if (fd_ < 0 && !Open(why)) return false;
    std::string text;
    text.reserve(line.size() + 1);
    text.append(line);
    text += '\n';
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        if (why) *why = Reason(errno);
        Close();
        return false;
    }
    // With a limit of 1048576, a file of 1048570 bytes still takes 6 more, while 7 rotate it. An
    // empty file is not rotated, so an oversized line still gets written.
    if (st.st_size > 0 && st.st_size + static_cast<int64_t>(text.size()) > kRotateBytes) {
        // The older file goes to NAME.1. Should that fail, the lines still go on here.
        std::filesystem::path older = path_;
        older += ".1";
        std::error_code ec;
        std::filesystem::rename(path_, older, ec);
        if (!ec) {
            // The descriptor follows the renamed file, so without reopening, lines would land in
            // NAME.1.
            Close();
            if (!Open(why)) return false;
            if (::fstat(fd_, &st) != 0) st.st_size = 0;
        }
    }
    const off_t before = st.st_size;
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes sets no errno, so a full disk is reported.
        int err = n < 0 ? errno : ENOSPC;
        // A part of a line would stay for good and spoil every reader of the file.
        if (done > 0 && ::ftruncate(fd_, before) != 0 && why) {
            *why = Reason(err) + "; part of a line is left: " + Reason(errno);
            return false;
        }
        if (why) *why = Reason(err);
        return false;
    }
    return true;
}

}  // namespace engine
