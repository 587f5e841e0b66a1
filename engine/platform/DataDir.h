#pragma once
// Where the game keeps its files (prefs.sqlite3, events.jsonl, game.log).
#include <filesystem>
#include <optional>

namespace engine {

class DataDir {
public:
    /// `override` (--data-dir) if given; else $XDG_DATA_HOME/inkguard when that is an absolute
    /// path; else ~/.local/share/inkguard. Creates the folder; a failure is logged, and the path
    /// is returned anyway so that the stores fall back to memory.
    static std::filesystem::path Resolve(std::optional<std::filesystem::path> override);
};

}  // namespace engine
