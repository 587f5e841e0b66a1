#pragma once
// A file of text lines that only grows at its end, as game.log and events.jsonl do: each line is
// written whole or not at all, and the file is rotated at a size so that it never grows without
// bound. Not thread-safe: its owner holds a lock.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class LineFile {
public:
    /// Past this size (bytes) the file becomes `NAME.1`, replacing the one before, and a new file
    /// begins: at most twice this much is kept.
    static constexpr int64_t kRotateBytes = 1 << 20;

    LineFile() = default;
    explicit LineFile(std::filesystem::path path) : path_(std::move(path)) {}
    ~LineFile();
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    /// Appends `line` and a newline in one write. A write that is cut short (a full disk) is
    /// taken back, so the file never holds part of a line. False, with the reason in `why`,
    /// when the line is not in the file; the next line is tried afresh.
    bool Append(std::string_view line, std::string* why);
    /// Closes the file (it is opened again by the next Append).
    void Close();

private:
    bool Open(std::string* why);

    std::filesystem::path path_;
    int fd_ = -1;
};

}  // namespace engine
