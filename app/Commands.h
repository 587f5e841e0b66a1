#pragma once
#include <filesystem>
#include <optional>
#include <string>

/// Exit status of every command for a malformed command line or unreadable input.
constexpr int kUsageError = 2;
/// `run` with a data dir that did not keep the progress (the report says why).
constexpr int kNotSaved = 3;

struct CommonFlags {
    std::filesystem::path contentDir;
    std::optional<std::filesystem::path> dataDir;
    bool offline = false;
    uint64_t seed = 1;
};

/// `inkguard run SCRIPT.json`: plays the game headless from a script, prints a JSON report.
/// With a start level (1 for the first; 0 for none) the script begins in that level, open and
/// waiting for the line.
int RunScript(const CommonFlags& flags, const std::filesystem::path& script, int startLevel);
/// `inkguard run --list-buttons`: prints the name and path of every button in the scene, the
/// level picker's included.
int ListButtons(const CommonFlags& flags);
struct CheckFlags {
    int level = 0;  // 0: every level
    int jobs = 0;   // worker processes; 0: one per core, at most 8
    bool json = false;
    /// A line on stderr as the trials end: "progress LEVEL DONE TOTAL" (LEVEL: the level's
    /// name, or "all" for the shipped levels), and one with DONE 0 once they are planned.
    bool progress = false;
};
/// Writes one such line.
void PrintProgress(const std::string& level, size_t done, size_t total);
/// `inkguard check`: proves every level fair (see app/LevelProof.h); 0 when all are, 1 when one
/// falls short.
int CheckLevels(const CommonFlags& flags, const CheckFlags& check);

/// `inkguard levels`: one line per level, tab-separated: number, template, type, countdown
/// seconds, mechanics (comma-separated), question, win text, win condition (what the rule
/// needs, in words); or all of it as JSON, the win condition also as a list of conditions.
int LevelsCommand(const CommonFlags& flags, bool json);

struct WindowFlags {
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    /// Quit once the first frame is shown, printing "first frame NS RENDERER" (the monotonic
    /// clock in nanoseconds, SDL's renderer) for start-up measurements.
    bool quitAfterFirstFrame = false;
};
/// Opens the game in a window.
int PlayCommand(const CommonFlags& flags, const WindowFlags& window);

struct EditFlags {
    int level = 0;     // a shipped level to edit a copy of (1 for the first); 0: none
    std::string file;  // a level file written by `export`
    std::string name;  // a level of one's own stored in the data directory (a draft too)
};
/// `inkguard edit`: opens the window straight in the level editor.
int EditCommand(const CommonFlags& flags, const WindowFlags& window, const EditFlags& edit);

struct ShotOptions {
    int level = 1;
    std::string strokeFile;
    double after = 0;
    bool untilDecided = false;  // stop early, on the frame the attempt is decided
    std::string png;
    int width = 540;
    int height = 960;
};
/// `inkguard shot`: renders a frame of a level to PNG without a display.
int ShotCommand(const CommonFlags& flags, const ShotOptions& shot);
/// `inkguard hints`: renders every level's hint picture (the level with its solution drawn).
int HintsCommand(const CommonFlags& flags, const std::filesystem::path& outDir, int width,
                 int height);

/// `inkguard check --dir DIR`: proves every level of a levels folder (levels of one's own).
int CheckFolder(const CommonFlags& flags, const std::filesystem::path& dir,
                const CheckFlags& check);
/// `inkguard import FILE`: checks a shared level, stores it in the data directory and proves
/// it; a fault gives one line and changes nothing.
int ImportLevel(const CommonFlags& flags, const std::filesystem::path& file);
/// `inkguard export N --out FILE`: level N of "My levels" (or a stored level's name) as one file.
int ExportLevel(const CommonFlags& flags, const std::string& which,
                const std::filesystem::path& out);
