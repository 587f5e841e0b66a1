#pragma once
// Levels of one's own, in the data directory's levels/ folder: NAME.json is the level template,
// NAME.solutions.json its solution strokes, and NAME.proof.json, written only when the level
// passed every test of "Prove", the fingerprint of what was proven. A level is playable only
// while its proof matches its files; anything else is a draft.
//
// A level is shared as one file: {"inkguardLevel": 1, "name", "template", "solutions"}. Names
// from a file are made safe before use (SafeLevelName); nothing else in it names a file.
#include <filesystem>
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

class LevelStore {
public:
    /// The store under dataDir/levels (created when first written).
    explicit LevelStore(const std::filesystem::path& dataDir);
    /// A folder that is itself the levels folder (`inkguard check --dir`).
    static LevelStore AtFolder(const std::filesystem::path& folder);

    const std::filesystem::path& folder() const { return dir_; }
    /// The stored levels' names, sorted.
    std::vector<std::string> Names() const;
    /// `base` made a safe name, or, when a level is stored under it, the first of BASE_2,
    /// BASE_3, ... that none is (cut back to fit the longest name).
    std::string FreeName(const std::string& base) const;
    /// The proven levels, sorted by name: the "My levels" page, in order.
    std::vector<StoredLevel> Proven() const;
    std::optional<StoredLevel> Load(const std::string& name, std::string* why) const;

    /// Writes the level (a draft unless `proven`); false with a reason when the name is not a
    /// safe file name, the level does not load, or a file cannot be written.
    bool Save(const std::string& name, const LevelDocument& doc, bool proven,
              std::string* why) const;
    bool Remove(const std::string& name) const;

    /// One shareable file for a stored level.
    static nlohmann::json Package(const StoredLevel& level);
    /// Reads a shared file's content; false with the one-line message on any fault (nothing
    /// is written).
    static bool Unpack(const std::string& text, StoredLevel& out, std::string* why);

    /// Identifies the level's content (template and solutions).
    static std::string Fingerprint(const LevelDocument& doc);

private:
    std::filesystem::path dir_;
};

/// A whole file's bytes; nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& p);

nlohmann::json SolutionsToJson(const std::vector<StrokePoints>& solutions);
bool SolutionsFromJson(const nlohmann::json& j, std::vector<StrokePoints>& out, std::string* why);

}  // namespace editor
