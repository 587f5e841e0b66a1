#pragma once
// The platform log: information and error lines to stderr and, once a file is set, game.log
// (each line whole, rotated at LineFile::kRotateBytes into game.log.1; a file that cannot be
// written is said once on stderr). Thread-safe. Tests install a Capture to read what was written.
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
    bool operator==(const LogLine&) const = default;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);
    /// Appends every later line to this file too; an empty path stops that.
    static void SetFile(const std::filesystem::path& path);
    /// Lines still go to stderr unless quiet (tests keep stderr clean).
    static void SetQuiet(bool quiet);
    static bool Quiet();

    /// Records every line written while it lives (innermost capture only).
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
        std::vector<LogLine> lines() const;
        std::vector<std::string> texts() const;
        bool Contains(std::string_view text) const;
        size_t Count(std::string_view text) const;
        void Clear();

    private:
        friend class Log;
        mutable std::mutex mutex_;
        std::vector<LogLine> lines_;
        Capture* previous_;
    };
};

}  // namespace engine
