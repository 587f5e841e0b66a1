#include "engine/platform/Log.h"

#include <cstdio>
#include <memory>

#include "engine/platform/LineFile.h"

namespace engine {

namespace {
std::mutex g_mutex;
Log::Capture* g_capture = nullptr;
std::unique_ptr<LineFile> g_file;
bool g_fileFailed = false;  // said once: a full disk must not flood stderr
bool g_quiet = false;

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto record = [](LogLevel level, std::string_view text) {
        const char* tag = level == LogLevel::Error ? "error" : "info";
        if (!g_quiet)
            std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
        if (g_capture) {
            std::lock_guard<std::mutex> cl(g_capture->mutex_);
            g_capture->lines_.push_back({level, std::string(text)});
        }
    };
    record(level, text);
    if (!g_file) return;
    std::string line = level == LogLevel::Error ? "[error] " : "[info] ";
    line += text;
    std::string why;
    if (!g_file->Append(line, &why) && !g_fileFailed) {
        g_fileFailed = true;
        record(LogLevel::Error, "log: cannot append to " + g_file->path().string() + " (" + why +
                                    "); lines go on to stderr only");
    }
}

void Log::SetFile(const std::filesystem::path& path) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_file.reset();
    g_fileFailed = false;
    if (path.empty()) return;
    g_file = std::make_unique<LineFile>(path);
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
    for (auto& l : lines_)
        if (l.text == text) ++n;
    return n;
}

void Log::Capture::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

}  // namespace engine
