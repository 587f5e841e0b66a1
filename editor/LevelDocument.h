#pragma once
// A level being edited: the level template (docs/level-format.md) as a JSON tree, and its
// solution strokes. Objects are the root's children, found by their (unique) names. Objects
// the editor places together (a character and its death effect, a bomb and its blast) are one
// editable object: the companions carry "_with": owner's name, a comment key templates ignore.
// The far end of a portal is an object of its own, moved alone, that goes and is copied with
// its portal: it carries "_pairOf": the portal's name.
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace editor {

/// One solution stroke in world units, one pointer sample per frame.
using StrokePoints = std::vector<engine::Vec2>;

/// An object kind the editor can place (content/editor/palette.json).
struct PaletteEntry {
    std::string kind;      // "hero", "ground", ...
    std::string label;     // shown under the sprite
    std::string group;     // characters, ground, walls, obstacles, moving, goals, targets, zones
    std::string sprite;    // sprite resource drawn in the palette
    nlohmann::json nodes;  // template objects; "$" is the new name, "$X" a companion's
};

class Palette {
public:
    /// The palette of the content dir; throws engine::ContentError naming the fault.
    static const Palette& Get();
    static Palette Parse(const nlohmann::json& j);
    const std::vector<PaletteEntry>& entries() const { return entries_; }
    const PaletteEntry* Find(const std::string& kind) const;

private:
    std::vector<PaletteEntry> entries_;
};

/// The tags level objects carry that the game tests: heroes, monsters, goals, targets to
/// break, bodies that start a hinge's motor, and none ("line" is the drawn line's alone).
inline const std::vector<std::string> kObjectTags = {"main",          "enemy",    "Finish",
                                                     "FinishDestroy", "obstacle", "Untagged"};

/// The level's own settings, kept on the root's Level component.
struct LevelSettings {
    std::string type = "Normal";  // Normal, Teleport, SeesawBalance, Touching
    int countdown = 3;
    std::string question;  // at most kQuestionLimit characters: it is set below the buttons
    std::string win;
    int mainCount = 1;
    int enemyCount = 0;
    int finishCount = 0;
    std::string objectForType;  // the seesaw plank of a SeesawBalance level
    bool operator==(const LevelSettings&) const = default;
    /// A question this long still takes three lines at most in play, in all but the widest
    /// letters.
    static constexpr size_t kQuestionLimit = 100;
};

/// The characters (not bytes) of a UTF-8 text.
size_t Characters(const std::string& utf8);

/// A vector of `count` numbers as the panel shows it and takes it typed: the numbers separated
/// by commas, "20, 4" (one number alone stands for all of them: "2" is "2, 2").
std::string ShowVector(const std::vector<double>& values);
/// False, changing nothing, with the one reason every vector field gives:
/// `takes 2 numbers separated by a comma, as "20, 4"`.
bool ParseVector(const std::string& text, size_t count, std::vector<double>& out, std::string* why);

class LevelDocument {
public:
    /// An empty sheet: a root with a Level component and nothing else.
    LevelDocument();
    /// Takes a level template's root as it is. Throws engine::ContentError when it is not an
    /// object with a Level component on the root (each root component an object with a "type"
    /// string), or when it nests other templates; a fault's place is "at /components/0/type".
    static LevelDocument FromTemplate(const nlohmann::json& root);

    const nlohmann::json& root() const { return root_; }
    nlohmann::json& root() { return root_; }
    /// The template to save: exactly what the editor holds.
    const nlohmann::json& ToTemplate() const { return root_; }

    std::vector<StrokePoints> solutions;

    /// The root's children (every object, companions included).
    nlohmann::json& nodes();
    const nlohmann::json& nodes() const;
    int IndexOf(const std::string& name) const;
    const nlohmann::json* Find(const std::string& name) const;
    /// The names of the objects an author selects (companions left out), in order.
    std::vector<std::string> EditableNames() const;
    /// The object and its companions, as indexes into nodes(), ascending.
    std::vector<int> GroupOf(const std::string& name) const;
    /// The object with its pair (a portal and its far end) and their companions: what is
    /// copied and deleted together.
    std::vector<int> PairOf(const std::string& name) const;
    /// The heroes (objects tagged "main" with a MainObjController), in order.
    std::vector<std::string> Heroes() const;
    /// Whether a hero portal's character names one of the heroes; false with the reason.
    bool CheckHero(const nlohmann::json& value, std::string* why) const;
    /// Validate, and every hero portal carries a hero: what Test and Prove need.
    bool CheckPlayable(const std::string& name, std::string* why) const;
    /// `base` if no object has that name, else base2, base3, ...
    std::string UniqueName(const std::string& base) const;

    LevelSettings settings() const;
    /// The root's components with these settings written into its Level component.
    nlohmann::json ComponentsWith(const LevelSettings& s) const;

    /// Checks the whole level as the game loads it (types registered first); false with the
    /// one-line message on a fault.
    bool Validate(const std::string& name, std::string* why) const;

    bool operator==(const LevelDocument& o) const {
        return root_ == o.root_ && solutions == o.solutions;
    }

private:
    nlohmann::json root_;
};

/// Reads an object's transform keys (defaults where absent).
engine::Vec2 PositionOf(const nlohmann::json& node);
float RotationOf(const nlohmann::json& node);
engine::Vec2 ScaleOf(const nlohmann::json& node);
/// The object's size in its own units, from its sprite (or its box collider), before scale.
engine::Vec2 SizeOf(const nlohmann::json& node);
/// The sorting order the object's own picture is drawn with (0 when it has none).
int SortingOrderOf(const nlohmann::json& node);
/// The sprite an object is drawn with, or "" when it has none.
std::string SpriteOf(const nlohmann::json& node);

/// Every string of the object that names an object in `renames` is renamed (names and
/// references alike); enumeration values and resource names are left alone.
void RenameStrings(nlohmann::json& node,
                   const std::vector<std::pair<std::string, std::string>>& renames);

/// Every field of the object's components that names one of `names` (or a path into one) is
/// set to null.
void DropReferences(nlohmann::json& node, const std::set<std::string>& names);

/// The longest name a saved level has, in characters.
constexpr size_t kMaxLevelName = 40;

/// A saved level's name made safe as a file name: letters, digits, '-' and '_' only, at most
/// kMaxLevelName characters; empty when nothing usable is left.
std::string SafeLevelName(const std::string& raw);

}  // namespace editor
