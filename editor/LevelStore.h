#pragma once
// Levels of one's own, in the data directory's levels/ folder: NAME.json holds the level whole,
// in the shared format below, with "proof": the fingerprint of what passed every test of
// "Prove". A level is playable only while its proof matches what the file holds; anything else
// is a draft. A save writes a new file beside the old one and renames it over it, so whenever it
// stops, the level is the one saved before or the new one, never a mix. Older builds kept a
// level in three files (NAME.json the template, NAME.solutions.json, NAME.proof.json); those
// still load, and the next save makes them one file.
//
// A proven level has a hint picture beside it, NAME.hint-FINGERPRINT.png: the level with its
// first solution being drawn. The fingerprint in its name ties it to that version of the level;
// a save of another version removes it.
//
// A level is shared as one file: {"inkguardLevel": 1, "name", "template", "solutions"}. Names
// from a file are made safe before use (SafeLevelName); nothing else in it names a file. Only
// regular files of at most kMaxLevelFileBytes are read; a link, a FIFO, a device or a folder in
// the levels folder is left out (with one log line), never followed or opened for reading.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/LevelDocument.h"

namespace editor {

struct StoredLevel {
    std::string name;
    LevelDocument doc;
    bool proven = false;
};

/// A file of the levels folder that looks like a level (NAME.json) but is not read, and why.
struct SkippedEntry {
    std::string file;  // its name in the folder
    std::string why;   // "is a link, not read", "not a level name (...)", ...
};

class LevelStore {
public:
    /// The store under dataDir/levels (created when first written).
    explicit LevelStore(const std::filesystem::path& dataDir);
    /// A folder that is itself the levels folder (`inkguard check --dir`).
    static LevelStore AtFolder(const std::filesystem::path& folder);
    /// A store in a new private folder under the temporary directory (Prove's scratch copy);
    /// the caller removes the folder. Nullopt with the reason when none can be made.
    static std::optional<LevelStore> Scratch(std::string* why);

    const std::filesystem::path& folder() const { return dir_; }
    /// The stored levels' names, sorted. Each file left out is logged, one line each.
    std::vector<std::string> Names() const;
    /// The stored levels' names, sorted, and the files left out; false with the reason (the
    /// system's) when the folder cannot be read, a missing one included.
    bool List(std::vector<std::string>& names, std::vector<SkippedEntry>& skipped,
              std::string* why) const;
    /// Whether anything at all (a level, a link, a folder) is where NAME would be stored.
    bool Holds(const std::string& name) const;
    /// A name the store does not hold: SafeLevelName(base) itself, else cut back to 36
    /// characters (fewer for a number of four digits or more) with _2, _3, ... at its end.
    std::string FreeName(const std::string& base) const;
    /// The proven levels, sorted by name: the "My levels" page, in order. A stored level that
    /// does not load is logged and left out.
    std::vector<StoredLevel> Proven() const;
    std::optional<StoredLevel> Load(const std::string& name, std::string* why) const;

    /// Writes the level (a draft unless `proven`) as one file, whole or not at all; false with a
    /// reason when the name is not a safe file name, the level does not load, or the file
    /// cannot be written (the system's reason: "No space left on device"). A failed save leaves
    /// the store as it was.
    bool Save(const std::string& name, const LevelDocument& doc, bool proven,
              std::string* why) const;
    bool Remove(const std::string& name) const;

    /// Where the hint picture of the level as `doc` holds it is kept.
    std::filesystem::path HintPicture(const std::string& name, const LevelDocument& doc) const;
    /// Writes the level's hint picture (the bytes of a PNG file) whole, as Save writes a level;
    /// false with the reason ("...: cannot be written (No space left on device)").
    bool SaveHintPicture(const std::string& name, const LevelDocument& doc, const std::string& png,
                         std::string* why) const;

    /// One shareable file for a stored level.
    static nlohmann::json Package(const StoredLevel& level);
    /// Reads a shared file's content; false with the one-line message on any fault (nothing
    /// is written).
    static bool Unpack(const std::string& text, StoredLevel& out, std::string* why);

    /// Identifies the level's content (template and solutions).
    static std::string Fingerprint(const LevelDocument& doc);

private:
    /// Removes the level's hint pictures but the one named `keep`.
    void RemoveHintPictures(const std::string& name, const std::string& keep) const;

    std::filesystem::path dir_;
};

/// The most bytes a level file may hold (1 MiB): a shared file, and each file of the store. A
/// shipped level is about 10 KB.
constexpr std::uintmax_t kMaxLevelFileBytes = std::uintmax_t{1} << 20;

/// A level file's bytes: a regular file of at most kMaxLevelFileBytes, opened without waiting
/// (a FIFO is refused, not waited on). Nullopt with the reason ("is a folder", "is not a
/// regular file", "is larger than 1 MiB, ...", the system's reason). `followLink` false refuses
/// a symbolic link ("is a link, not read").
std::optional<std::string> ReadLevelFile(const std::filesystem::path& p, std::string* why,
                                         bool followLink = true);

/// The steps of writing one file of the store, in order. Tidy is after the new file is whole
/// (the files of an older build's level are removed); a fault there fails nothing.
enum class WriteStep { Create, Write, Sync, Rename, Tidy };
/// For tests: called before each step of every write. It returns 0 to go on, or an errno to
/// fail the step as the system would (ENOSPC: the disk is full); one that throws stops the
/// write where it is, as a killed process would. Empty: no faults.
void SetWriteFaults(std::function<int(WriteStep)> faults);

nlohmann::json SolutionsToJson(const std::vector<StrokePoints>& solutions);
bool SolutionsFromJson(const nlohmann::json& j, std::vector<StrokePoints>& out, std::string* why);

}  // namespace editor
