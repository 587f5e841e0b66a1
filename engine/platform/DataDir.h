#pragma once
// Where the game keeps its files (prefs.sqlite3, events.jsonl, game.log).
#include <filesystem>
#include <optional>

namespace engine {

class DataDir {
public:
    /// `override` (--data-dir) if given; else $XDG_DATA_HOME/inkguard when that is an absolute
    /// path; else ~/.local/share/inkguard (in the browser, SDL's folder for the game, which the
    /// page keeps in its persistent storage). Creates the folder; a failure is logged, and the
    /// path is returned anyway so that the stores fall back to memory.
    static std::filesystem::path Resolve(std::optional<std::filesystem::path> override);
    /// Says that a write to the data directory is committed: the store's transaction, or a
    /// file replaced whole. On the desktop the file system holds it already; in the browser the
    /// folder is then copied to the browser's persistent storage.
    static void Committed();
};

}  // namespace engine
