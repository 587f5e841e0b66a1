/*
 * Describes the game's levels without running them: the level list comes from scene.json, and each
 * listed template is walked for its type, countdown and mechanics. Every walk goes through
 * ForEachObject, which opens nested templates on the way, so a mechanic inside a nested part
 * counts like one written in the level itself. The word tables turn component and enumeration
 * names into the words shown; MechanicsOf gathers those words, then renames, reorders and counts
 * them. An unreadable level file empties the whole catalog, while an unreadable nested template
 * only leaves its own contents out.
 */
#include "app/LevelCatalog.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "engine/content/Resources.h"

using nlohmann::json;

namespace {

// Components that make up every level's scenery and characters: no mechanic of their own.
// Components that make up every level's scenery and characters, or only mark or link objects:
// no mechanic of their own.
const std::set<std::string> kScenery = {
    "Body2D",          "BoxCollider",    "CircleCollider", "PolygonCollider", "EdgeCollider",
    "SpriteRenderer",  "ParticleEffect", "Animator",       "Level",           "LineRenderer",
    "IgnoreCollision", "CheckExplosion", "SpawnObject",    "Bullets"};

// Keyed by the names in kObstacleTypes. A type without an entry here is listed under its own name.
const std::map<std::string, std::string> kObstacleWords = {
    {"AutoBullet", "dart"},
    {"AutoBomb", "timed bomb"},
    {"Bomb", "bomb"},
    {"ObjectNormal", "falling block"},
    {"Thorns", "falling spikes"},
    {"GroundedThorns", "spikes"},
    {"SpawnObject", "spawner"},
    {"FinishDestroy", "crate to smash"},
};

// "None" has no entry on purpose: MechanicsOf adds a word only for move types found here, so an
// object that does not move adds nothing.
const std::map<std::string, std::string> kMoveWords = {
    {"MoveTransform", "launched object"},
    {"RotateConstant", "spinning wheel"},
    {"AddForce", "pushed object"},
    {"WallMove", "wall runner"},
};

// Looked up by component type, after the types MechanicsOf handles itself. Two types may share a
// word, as both conveyors do; the level still lists it once.
const std::map<std::string, std::string> kTypeWords = {
    {"HingeJoint", "hinge"},
    {"SurfaceEffector", "conveyor"},
    {"Conveyor", "conveyor"},
    {"Bungee", "spring pad"},
    {"LimitVelocity", "float"},
    {"RotatingObject", "spinner"},
    {"AreaCar", "deadly zone"},
    {"MagicPortal", "portal"},
    {"MagicPortalMove", "moving portal"},
    {"HintAddMotor", "hinge motor"},
    {"RandomExplosion", "explosions"},
    {"RandomSpawn", "spawner"},
};

// An enumeration field as a template may write it: by name, or by number into `names`.
std::string EnumName(const json& v, const std::vector<std::string>& names, const std::string& def) {
    // A name is passed through unchecked, so callers must cope with one that is not in `names`. A
    // number outside the list, or a value of another kind such as null for an absent field, gives
    // `def`.
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) {
        int i = v.get<int>();
        if (i >= 0 && i < static_cast<int>(names.size())) return names[static_cast<size_t>(i)];
    }
    return def;
}

// The position in these lists is the number a template may store, so the order is part of the
// content format: obstacleType 2 reads as "Bomb" and moveType 2 as "RotateConstant". Reordering
// them would change what existing templates mean.
const std::vector<std::string> kObstacleTypes = {"AutoBullet",   "AutoBomb",     "Bomb",
                                                 "ObjectNormal", "Thorns",       "GroundedThorns",
                                                 "SpawnObject",  "FinishDestroy"};
const std::vector<std::string> kMoveTypes = {"None", "MoveTransform", "RotateConstant", "AddForce",
                                             "WallMove"};
const std::vector<std::string> kLevelTypes = {"Normal", "Teleport", "SeesawBalance", "Touching"};

// Each object of a template and of the templates it nests, in document order.
void ForEachObject(const json& o, const std::function<void(const json&)>& visit, int depth = 0) {
    // The depth limit also ends the walk when a template nests itself, directly or through others.
    if (!o.is_object() || depth > 16) return;
    if (o.contains("template") && o["template"].is_string()) {
        auto text = engine::Resources::ReadText(o["template"].get<std::string>());
        // With exceptions off, text that does not parse becomes a discarded value instead of
        // throwing; it then counts as an empty object below.
        json nested = text ? json::parse(*text, nullptr, false) : json();
        json merged = nested.is_object() ? nested : json::object();
        // Only these three fields of the referring object override the nested root. They matter
        // here because tag and layer decide words such as "flag", "hero" or "monster" in
        // MechanicsOf.
        for (const char* key : {"name", "tag", "layer"})
            if (o.contains(key)) merged[key] = o[key];
        // Recursing rather than visiting at once lets the nested root name a template itself; the
        // outermost name, tag and layer then win through the whole chain.
        ForEachObject(merged, visit, depth + 1);
        return;
    }
    visit(o);
    if (o.contains("children") && o["children"].is_array())
        for (const json& c : o["children"]) ForEachObject(c, visit, depth + 1);
}

}  // namespace

std::string LevelTypeName(LevelType type) {
    // The enumerator's value is used as an index, so kLevelTypes must keep the order of LevelType.
    // A value past the end gives "?".
    auto i = static_cast<size_t>(type);
    return i < kLevelTypes.size() ? kLevelTypes[i] : "?";
}

json LevelEntry::ToJson() const {
    return {
        {"level", number},        {"file", file},         {"type", type}, {"countdown", countdown},
        {"mechanics", mechanics}, {"question", question}, {"win", win}};
}

std::vector<std::string> MechanicsOf(const json& level) {
    std::vector<std::string> words;
    std::map<std::string, int> characters;  // "hero", "monster" -> how many
    bool seesaw = false;
    auto add = [&](const std::string& w) {
        // A linear search instead of a set, because the words must stay in the order of first use.
        if (std::find(words.begin(), words.end(), w) == words.end()) words.push_back(w);
    };
    ForEachObject(level, [&](const json& o) {
        std::string tag = o.value("tag", "Untagged");
        // Kept as JSON because a template may give the layer by name or by number; both forms are
        // compared below.
        json layer = o.value("layer", json("Default"));
        if (tag == "Finish") add("flag");
        if (layer == "NoDrawZone" || layer == "NoDrawBody" || layer == 10 || layer == 11)
            add("no-ink zone");
        if (!o.contains("components") || !o["components"].is_array()) return;
        // Found before the loop over the components, since a MovingObject may stand ahead of the
        // Obstacles component in the same array.
        bool obstacle =
            std::any_of(o["components"].begin(), o["components"].end(),
                        [](const json& c) { return c.value("type", "") == "Obstacles"; });
        for (const json& c : o["components"]) {
            std::string type = c.value("type", "");
            // Only a friction of exactly 0 makes ice; a material that gives no friction counts as
            // 1.
            if (c.contains("material") && c["material"].is_object() &&
                c["material"].value("friction", 1.0) == 0.0)
                add("ice");
            if (type == "Level") {
                if (c.value("hasTutorial", false)) add("tutorial");
                // Only noted here: hinges may still turn up later in the walk, so the renaming
                // waits until it has ended.
                seesaw = EnumName(c.value("thisLevelType", json()), kLevelTypes, "Normal") ==
                         "SeesawBalance";
            } else if (type == "MainObjController") {
                std::string who = tag == "enemy" ? "monster" : "hero";
                // Each character is counted, but the bare word goes in once; the number is put
                // before it at the end.
                if (characters[who]++ == 0) add(who);
                if (c.value("isDestroyByLine", false)) add(who + " squashed by the line");
                if (c.value("isStopByLine", false)) add(who + " stopped by the line");
            } else if (type == "Obstacles") {
                std::string t =
                    EnumName(c.value("obstacleType", json()), kObstacleTypes, "AutoBullet");
                add(kObstacleWords.count(t) ? kObstacleWords.at(t) : t);
            } else if (type == "MovingObject") {  // a hazard's own motion is the hazard's
                std::string t = EnumName(c.value("moveType", json()), kMoveTypes, "MoveTransform");
                if (!obstacle && kMoveWords.count(t)) add(kMoveWords.at(t));
            } else if (kTypeWords.count(type)) {
                add(kTypeWords.at(type));
            } else if (!type.empty() && !kScenery.count(type)) {
                // A component type unknown to both tables shows by its raw name, so a new mechanic
                // appears in the list until it gets a word or joins kScenery.
                add(type);
            }
        }
    });
    if (auto it = std::find(words.begin(), words.end(), "hinge"); seesaw && it != words.end())
        *it = "seesaw";
    // The characters first, then what is done to them and what else the level holds.
    std::stable_partition(words.begin(), words.end(), [&](const std::string& w) {
        // This must run before the counts are written in, because "2 heroes" would no longer match
        // a key of `characters`. The stable partition keeps the order within both groups: flag,
        // hero, dart, "hero stopped by the line" becomes hero, "hero stopped by the line", flag,
        // dart.
        return characters.count(w) || w.rfind("hero ", 0) == 0 || w.rfind("monster ", 0) == 0;
    });
    for (auto& [who, count] : characters) {
        if (count < 2) continue;
        // The match is on the whole word, so three monsters turn "monster" into "3 monsters" while
        // "monster squashed by the line" stays as it is.
        auto it = std::find(words.begin(), words.end(), who);
        if (it != words.end())
            *it = std::to_string(count) + " " + who + (who == "hero" ? "es" : "s");
    }
    return words;
}

// `why` is written without a check on failure, so it must not be null.
std::vector<LevelEntry> ReadLevelCatalog(std::string* why) {
    auto readJson = [&](const std::string& name, json& out) {
        auto text = engine::Resources::ReadText(name);
        out = text ? json::parse(*text, nullptr, false) : json();
        if (!out.is_discarded() && out.is_object()) return true;
        *why = name + ": " + (text ? "not a JSON object" : "no such content file");
        return false;
    };
    json scene, texts;
    if (!readJson("scene.json", scene) || !readJson("ui_text_data.json", texts)) return {};
    // Stays null unless a LevelManager with a lstLevel is found, which the array check below
    // relies on. If there are several, the last one visited wins.
    json list;
    ForEachObject(scene, [&](const json& o) {
        if (o.contains("components") && o["components"].is_array())
            for (const json& c : o["components"])
                if (c.value("type", "") == "LevelManager" && c.contains("lstLevel"))
                    list = c["lstLevel"];
    });
    if (!list.is_array()) {
        *why = "scene.json: no LevelManager with a lstLevel";
        return {};
    }
    std::vector<LevelEntry> levels;
    for (const json& name : list) {
        LevelEntry e;
        e.number = static_cast<int>(levels.size()) + 1;
        e.file = name.is_string() ? name.get<std::string>() : "";
        json level;
        // One bad level gives up the whole list rather than being skipped, which would shift the
        // numbers of the levels after it and pair them with the wrong texts.
        if (!readJson(e.file, level)) return {};
        ForEachObject(level, [&](const json& o) {
            if (o.contains("components") && o["components"].is_array())
                for (const json& c : o["components"])
                    if (c.value("type", "") == "Level") {
                        // A template without a Level component keeps an empty type and the default
                        // countdown of 3.
                        e.type = EnumName(c.value("thisLevelType", json()), kLevelTypes, "Normal");
                        e.countdown = c.value("maxTimeCount", 3);
                    }
        });
        e.mechanics = MechanicsOf(level);
        // The texts are keyed by the level's number written as a string, "1" for the first. A
        // level without an entry gets empty texts.
        const json& t = texts.value(std::to_string(e.number), json::object());
        e.question = t.value("ques_text", "");
        e.win = t.value("win_text", "");
        levels.push_back(e);
    }
    return levels;
}
