#include "engine/platform/Log.h"

#include <cstdio>
#include <deque>
#include <memory>

#include "engine/platform/LineFile.h"

namespace engine {

namespace {
std::mutex g_mutex;
Log::Capture* g_capture = nullptr;
std::shared_ptr<LineFile> g_file;
bool g_fileFailed = false;  // said once: a full disk must not flood stderr
bool g_quiet = false;

// A line on its way out: to stderr unless quiet, and to the file that was set when it was
// written, if any.
struct Outgoing {
    LogLevel level;
    std::string text;
    bool toStderr;
    std::shared_ptr<LineFile> file;
};
// Lines are written out in order by one thread at a time, without the lock held: a write may
// wait (for the disk, or in the browser for the page's thread), and other threads go on
// logging meanwhile. The thread that finds nobody writing writes until nothing is left.
std::deque<Outgoing> g_outgoing;
bool g_writing = false;

const char* Tag(LogLevel level) { return level == LogLevel::Error ? "error" : "info"; }

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    // Under the lock: the capture takes the line at once, the rest is queued.
    auto record = [](LogLevel level, std::string_view text, bool toFile) {
        if (g_capture) {
            std::lock_guard<std::mutex> cl(g_capture->mutex_);
            g_capture->lines_.push_back({level, std::string(text)});
        }
        g_outgoing.push_back({level, std::string(text), !g_quiet, toFile ? g_file : nullptr});
    };
    std::unique_lock<std::mutex> lock(g_mutex);
    record(level, text, true);
    if (g_writing) return;  // the thread writing now writes this one too
    g_writing = true;
    while (!g_outgoing.empty()) {
        Outgoing line = std::move(g_outgoing.front());
        g_outgoing.pop_front();
        lock.unlock();
        if (line.toStderr)
            std::fprintf(stderr, "[%s] %.*s\n", Tag(line.level), static_cast<int>(line.text.size()),
                         line.text.data());
        std::string why;
        bool written =
            !line.file ||
            line.file->Append(std::string("[") + Tag(line.level) + "] " + line.text, &why);
        lock.lock();
        if (!written && !g_fileFailed && line.file == g_file) {
            g_fileFailed = true;
            record(LogLevel::Error,
                   "log: cannot append to " + line.file->path().string() + " (" + why +
                       "); lines go on to stderr only",
                   false);
        }
    }
    g_writing = false;
}

void Log::SetFile(const std::filesystem::path& path) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_file.reset();
    g_fileFailed = false;
    if (path.empty()) return;
    g_file = std::make_shared<LineFile>(path);
}

void Log::SetQuiet(bool quiet) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_quiet = quiet;
}

bool Log::Quiet() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_quiet;
}

Log::Capture::Capture() {
    std::lock_guard<std::mutex> lock(g_mutex);
    previous_ = g_capture;
    g_capture = this;
}

Log::Capture::~Capture() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Correct only while captures end in the reverse order of their creation.
    g_capture = previous_;
}

std::vector<LogLine> Log::Capture::lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

std::vector<std::string> Log::Capture::texts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    for (auto& l : lines_) out.push_back(l.text);
    return out;
}

bool Log::Capture::Contains(std::string_view text) const { return Count(text) > 0; }

size_t Log::Capture::Count(std::string_view text) const {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = 0;
    // Whole lines are compared: with one line "http: ok", Count("http") is 0.
    for (auto& l : lines_)
        if (l.text == text) ++n;
    return n;
}

void Log::Capture::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

}  // namespace engine
