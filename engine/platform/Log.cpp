/*
 * Sends each line to stderr, the log file and the active capture under one global mutex, so lines
 * from several threads do not mix. Info and Error both go through Write. Captures form a stack:
 * the constructor saves the current one and installs itself, and the destructor puts the saved one
 * back.
 */
#include "engine/platform/Log.h"

#include <cstdio>
#include <fstream>

namespace engine {

namespace {
std::mutex g_mutex;
Log::Capture* g_capture = nullptr;
std::ofstream g_file;
bool g_quiet = false;
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    std::lock_guard<std::mutex> lock(g_mutex);
    const char* tag = level == LogLevel::Error ? "error" : "info";
    if (!g_quiet)
        std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
    if (g_file.is_open()) {
        g_file << '[' << tag << "] " << text << '\n';
        // Hands the line to the system at once, so a later crash of the process does not lose it.
        g_file.flush();
    }
    if (g_capture) {
        // Lock order is g_mutex first, then the capture's own; the capture's readers take only the
        // latter.
        std::lock_guard<std::mutex> cl(g_capture->mutex_);
        g_capture->lines_.push_back({level, std::string(text)});
    }
}

void Log::SetFile(const std::filesystem::path& path) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Opening a stream that is already open fails, so the old file is closed first.
    if (g_file.is_open()) g_file.close();
    if (!path.empty()) g_file.open(path, std::ios::app);
}

void Log::SetQuiet(bool quiet) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_quiet = quiet;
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
