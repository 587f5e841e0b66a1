/*
 * Keeps a level as one JSON tree and lets the editor query, check and rewrite it, next to the
 * palette of objects it can place. The constructor and FromTemplate both leave a root with a Level
 * component and a children array, and the other methods count on these. Objects are looked up by
 * walking that array on each call, so no index has to be kept in step with edits. Changes made
 * through root() or nodes() are not checked until Validate or CheckPlayable runs. The free
 * functions work on single nodes: the readers fall back to defaults, and the two rewriters change
 * names and references in place.
 */
#include "editor/LevelDocument.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "engine/content/ContentJson.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "flow/FlowRegistration.h"

namespace editor {

using nlohmann::json;

namespace {

// Whether `c` is a component of that type (a "type" that is not a string is none).
bool IsComponent(const json& c, const char* type) {
    if (!c.is_object()) return false;
    auto it = c.find("type");
    return it != c.end() && it->is_string() && it->get_ref<const std::string&>() == type;
}

// Returns the first match, as a pointer into `node`, so it is good only while that node's
// components stay unchanged.
const json* ComponentOf(const json& node, const char* type) {
    auto it = node.find("components");
    if (it == node.end() || !it->is_array()) return nullptr;
    for (auto& c : *it)
        if (IsComponent(c, type)) return &c;
    return nullptr;
}

// Takes a mutable root because ComponentsWith writes through the result. Const callers therefore
// pass a copy, and the pointer lives only as long as that copy.
json* LevelComponent(json& root) {
    if (!root.is_object() || !root.contains("components") || !root["components"].is_array())
        return nullptr;
    for (auto& c : root["components"])
        if (IsComponent(c, "Level")) return &c;
    return nullptr;
}

// The root's components, each an object with a "type" string: what FromTemplate reads before
// the level is checked as a whole.
void CheckRootComponents(const json& root) {
    auto it = root.find("components");
    // A root with no components passes here and is turned down by FromTemplate's search for a
    // Level component.
    if (it == root.end()) return;
    if (!it->is_array())
        throw engine::ContentError("at /components: expected an array of components, got " +
                                   engine::Preview(*it));
    for (size_t i = 0; i < it->size(); ++i) {
        const json& c = (*it)[i];
        // The index is counted from zero, so a fault in the second component reads "at
        // /components/1".
        std::string at = "at /components/" + std::to_string(i);
        if (!c.is_object() || !c.contains("type"))
            throw engine::ContentError(at + ": expected a component object with a \"type\", got " +
                                       engine::Preview(c));
        if (!c["type"].is_string())
            throw engine::ContentError(at + "/type: expected a string, got " +
                                       engine::Preview(c["type"]));
    }
}

// Searches the node and its children at every depth, and the mere presence of a "template" key
// counts, whatever its value.
bool NestsTemplates(const json& node) {
    if (!node.is_object()) return false;
    if (node.contains("template")) return true;
    if (node.contains("children") && node["children"].is_array())
        for (auto& k : node["children"])
            if (NestsTemplates(k)) return true;
    return false;
}

// Keys whose strings are enumeration values, resource names or labels, never object names.
const std::set<std::string> kNotReferences = {
    "type",        "obstacleType", "moveType", "bodyType",  "thisLevelType", "firstRbType",
    "sprite",      "tag",          "layer",    "template",  "_with",         "_pairOf",
    "questionStr", "winStr",       "spriteUp", "spriteDown"};

}  // namespace

const Palette& Palette::Get() {
    // Read and parsed once, on the first call. If the lambda throws, the static stays
    // uninitialized and the next call tries again.
    static Palette palette = [] {
        auto text = engine::Resources::ReadText("editor/palette.json");
        if (!text) throw engine::ContentError("editor/palette.json: no such content file");
        try {
            return Parse(engine::ParseJsonFile("editor/palette.json", *text));
        } catch (const json::exception& e) {
            // at() and get() in Parse throw the JSON library's own errors on a missing key or a
            // wrong type; they become ContentError here so that callers handle one kind of fault.
            throw engine::ContentError(std::string("editor/palette.json: ") + e.what());
        }
    }();
    return palette;
}

Palette Palette::Parse(const json& j) {
    Palette p;
    for (auto& e : j.at("entries")) {
        PaletteEntry entry{e.at("kind").get<std::string>(), e.at("label").get<std::string>(),
                           e.at("group").get<std::string>(), e.at("sprite").get<std::string>(),
                           e.at("nodes")};
        // An entry must bring at least one node, or placing it would add nothing to the level.
        if (!entry.nodes.is_array() || entry.nodes.empty())
            throw engine::ContentError("editor/palette.json: " + entry.kind + " has no nodes");
        p.entries_.push_back(std::move(entry));
    }
    return p;
}

const PaletteEntry* Palette::Find(const std::string& kind) const {
    for (auto& e : entries_)
        if (e.kind == kind) return &e;
    return nullptr;
}

LevelDocument::LevelDocument() {
    root_ = {{"name", "MyLevel"},
             {"components", json::array({{{"type", "Level"}, {"maxTimeCount", 3}}})},
             {"children", json::array()}};
}

LevelDocument LevelDocument::FromTemplate(const json& root) {
    LevelDocument d;
    d.root_ = root;
    // Runs before the Level search so that a malformed component is reported with its place, not
    // as a missing Level.
    if (root.is_object()) CheckRootComponents(root);
    if (!root.is_object() || !LevelComponent(d.root_))
        throw engine::ContentError("a level has a Level component on its root");
    if (NestsTemplates(root))
        throw engine::ContentError("a level of your own holds its objects, not other templates");
    // A level without objects may leave the key out. It is added because the const nodes() uses
    // at(), which throws on a missing key.
    if (!d.root_.contains("children")) d.root_["children"] = json::array();
    if (!d.root_["children"].is_array())
        throw engine::ContentError("at /children: expected an array of objects");
    return d;
}

json& LevelDocument::nodes() { return root_["children"]; }
const json& LevelDocument::nodes() const { return root_.at("children"); }

// An object with no name counts as "Object", the same default the other lookups use. With
// duplicate names the first one wins, and -1 means none.
int LevelDocument::IndexOf(const std::string& name) const {
    const json& n = nodes();
    for (size_t i = 0; i < n.size(); ++i)
        if (n[i].is_object() && n[i].value("name", std::string("Object")) == name)
            return static_cast<int>(i);
    return -1;
}

const json* LevelDocument::Find(const std::string& name) const {
    int i = IndexOf(name);
    return i < 0 ? nullptr : &nodes()[static_cast<size_t>(i)];
}

std::vector<std::string> LevelDocument::EditableNames() const {
    std::vector<std::string> out;
    for (auto& n : nodes())
        if (n.is_object() && !n.contains("_with")) out.push_back(n.value("name", "Object"));
    return out;
}

std::vector<int> LevelDocument::GroupOf(const std::string& name) const {
    std::vector<int> out;
    const json& n = nodes();
    for (size_t i = 0; i < n.size(); ++i) {
        if (!n[i].is_object()) continue;
        // Matches the owner by its own name and companions by their "_with" link. Given a
        // companion's name, it finds that companion and not its owner.
        if (n[i].value("name", std::string("Object")) == name ||
            n[i].value("_with", std::string()) == name)
            out.push_back(static_cast<int>(i));
    }
    return out;
}

// Gives the same result from either end. If "Portal2" carries "_pairOf": "Portal", both names lead
// to the owner "Portal", whose group is joined with the group of each object pointing at it. An
// unknown name gives an empty list.
std::vector<int> LevelDocument::PairOf(const std::string& name) const {
    const json* n = Find(name);
    if (!n) return {};
    std::string owner = n->value("_pairOf", name);
    std::vector<int> out = GroupOf(owner);
    for (const json& k : nodes())
        if (k.is_object() && k.value("_pairOf", std::string()) == owner)
            for (int i : GroupOf(k.value("name", "Object"))) out.push_back(i);
    // The groups are appended one after another, so the indexes can be out of order or repeated.
    // Sorting first is needed because unique only removes neighbours that are equal.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<std::string> LevelDocument::Heroes() const {
    std::vector<std::string> out;
    for (const json& n : nodes())
        if (n.is_object() && n.value("tag", std::string()) == "main" &&
            ComponentOf(n, "MainObjController"))
            out.push_back(n.value("name", "Object"));
    return out;
}

bool LevelDocument::CheckHero(const json& value, std::string* why) const {
    std::vector<std::string> heroes = Heroes();
    auto fail = [&](const std::string& m) {
        if (why) *why = m;
        return false;
    };
    // An empty level gets its own message, since the list of heroes in the last one would be
    // blank.
    if (heroes.empty()) return fail("the level has no hero for the portal: place one first");
    if (value.is_string() &&
        std::find(heroes.begin(), heroes.end(), value.get<std::string>()) != heroes.end())
        return true;
    std::string list;
    for (auto& h : heroes) list += (list.empty() ? "" : ", ") + h;
    return fail("a hero portal carries one of the level's heroes: " + list);
}

bool LevelDocument::CheckPlayable(const std::string& name, std::string* why) const {
    // The loader's check goes first, so a level that does not load reports that fault before any
    // portal is looked at.
    if (!Validate(name, why)) return false;
    for (const json& n : nodes())
        if (const json* portal = n.is_object() ? ComponentOf(n, "MagicPortal") : nullptr) {
            std::string m;
            // A missing "thisMan" becomes null, which is not a string, so CheckHero refuses it
            // like a wrong name.
            if (!CheckHero(portal->value("thisMan", json()), &m)) {
                if (why) *why = n.value("name", "Object") + ": " + m;
                return false;
            }
        }
    return true;
}

// Companions count as taken names too. With "Box" and "Box2" present, "Box" gives "Box3". The loop
// ends because the level holds a finite number of names.
std::string LevelDocument::UniqueName(const std::string& base) const {
    if (IndexOf(base) < 0) return base;
    for (int k = 2;; ++k) {
        std::string n = base + std::to_string(k);
        if (IndexOf(n) < 0) return n;
    }
}

LevelSettings LevelDocument::settings() const {
    LevelSettings s;
    // LevelComponent needs a mutable tree, and `level` points into this copy, so the copy must
    // outlive the reads below.
    json copy = root_;
    const json* level = LevelComponent(copy);
    if (!level) return s;
    auto str = [&](const char* key, std::string& out) {
        if (level->contains(key) && (*level)[key].is_string())
            out = (*level)[key].get<std::string>();
    };
    auto num = [&](const char* key, int& out) {
        // A number with a fraction is cut to a whole one, 2.7 to 2. A missing key or another type
        // leaves the default from LevelSettings.
        if (level->contains(key) && (*level)[key].is_number()) out = (*level)[key].get<int>();
    };
    str("thisLevelType", s.type);
    num("maxTimeCount", s.countdown);
    str("questionStr", s.question);
    str("winStr", s.win);
    num("mainCount", s.mainCount);
    num("enemyCount", s.enemyCount);
    num("finishCount", s.finishCount);
    str("objectForType", s.objectForType);
    return s;
}

// Works on a copy and returns only the components array; the document itself stays as it was until
// the caller stores the result.
json LevelDocument::ComponentsWith(const LevelSettings& s) const {
    json copy = root_;
    json* level = LevelComponent(copy);
    if (!level) return copy["components"];
    // A value equal to its default is erased, not written. The `absent` values below must match
    // the defaults in LevelSettings, or a setting would read back changed.
    auto put = [&](const char* key, const json& value, const json& absent) {
        if (value == absent)
            level->erase(key);
        else
            (*level)[key] = value;
    };
    put("thisLevelType", s.type, "Normal");
    (*level)["maxTimeCount"] = s.countdown;
    put("questionStr", s.question, "");
    put("winStr", s.win, "");
    put("mainCount", s.mainCount, 1);
    put("enemyCount", s.enemyCount, 0);
    put("finishCount", s.finishCount, 0);
    put("objectForType", s.objectForType, "");
    return copy["components"];
}

bool LevelDocument::Validate(const std::string& name, std::string* why) const {
    RegisterGameTypes();
    try {
        // The tree is written out as text and parsed again, and the parsed result is dropped: only
        // whether it throws matters. The name serves to build the path given to the parser.
        engine::Templates::Parse("levels/" + name + ".json", root_.dump());
    } catch (const engine::ContentError& e) {
        if (why) *why = e.what();
        return false;
    }
    return true;
}

engine::Vec2 PositionOf(const json& node) {
    auto it = node.find("position");
    if (it == node.end() || !it->is_array() || it->size() < 2 || !(*it)[0].is_number() ||
        !(*it)[1].is_number())
        return {0, 0};
    return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

float RotationOf(const json& node) {
    auto it = node.find("rotation");
    return it != node.end() && it->is_number() ? it->get<float>() : 0.0f;
}

engine::Vec2 ScaleOf(const json& node) {
    auto it = node.find("scale");
    if (it == node.end()) return {1, 1};
    // One number scales both axes, so 2 reads as {2, 2}.
    if (it->is_number()) return {it->get<float>(), it->get<float>()};
    if (it->is_array() && it->size() >= 2 && (*it)[0].is_number() && (*it)[1].is_number())
        return {(*it)[0].get<float>(), (*it)[1].get<float>()};
    return {1, 1};
}

namespace {
// {0, 0} stands for a missing or malformed size; SizeOf's test for positive sides then moves on to
// the next source.
engine::Vec2 SizeField(const json* c, const char* key) {
    if (!c || !c->contains(key)) return {0, 0};
    const json& s = (*c)[key];
    if (s.is_array() && s.size() >= 2 && s[0].is_number() && s[1].is_number())
        return {s[0].get<float>(), s[1].get<float>()};
    return {0, 0};
}
}  // namespace

engine::Vec2 SizeOf(const json& node) {
    engine::Vec2 s = SizeField(ComponentOf(node, "SpriteRenderer"), "size");
    if (s.x > 0 && s.y > 0) return s;
    s = SizeField(ComponentOf(node, "BoxCollider"), "size");
    if (s.x > 0 && s.y > 0) return s;
    if (const json* c = ComponentOf(node, "CircleCollider");
        c && c->contains("radius") && (*c)["radius"].is_number()) {
        float r = (*c)["radius"].get<float>() * 2;
        return {r, r};
    }
    return {2, 2};
}

int SortingOrderOf(const json& node) {
    const json* c = ComponentOf(node, "SpriteRenderer");
    // Only a whole number is accepted; 2.5 reads as 0.
    return c && c->contains("sortingOrder") && (*c)["sortingOrder"].is_number_integer()
               ? (*c)["sortingOrder"].get<int>()
               : 0;
}

std::string SpriteOf(const json& node) {
    const json* c = ComponentOf(node, "SpriteRenderer");
    return c && c->contains("sprite") && (*c)["sprite"].is_string()
               ? (*c)["sprite"].get<std::string>()
               : std::string();
}

void RenameStrings(json& node, const std::vector<std::pair<std::string, std::string>>& renames) {
    // A path into an object's children ("Bomb/Blast") follows its first name.
    auto rename = [&](json& v) {
        const std::string& s = v.get_ref<const std::string&>();
        // The first matching pair ends the search, so renames do not chain: with A to B and B to
        // C, "A" becomes "B". The slash test keeps "Bomber" apart from "Bomb".
        for (auto& [from, to] : renames)
            if (s == from || (s.size() > from.size() && s.compare(0, from.size(), from) == 0 &&
                              s[from.size()] == '/')) {
                // The new text is built before `v` is overwritten. `s` refers to the string inside
                // `v`, so it must not be used after this line.
                v = to + s.substr(from.size());
                return;
            }
    };
    if (node.is_array()) {
        for (auto& v : node) {
            if (v.is_string())
                rename(v);
            else
                RenameStrings(v, renames);
        }
        return;
    }
    if (!node.is_object()) return;
    for (auto& [key, value] : node.items()) {
        // Skips the whole value under such a key. "_with" and "_pairOf" are among them, so those
        // links keep their old names here.
        if (kNotReferences.count(key)) continue;
        if (key == "children" && value.is_array()) {
            // A child's own name is a name within its parent, never one of the level's.
            for (auto& child : value) {
                // The name is saved before the recursion, which would rename it like any other
                // string, and put back afterwards. References deeper in the child are still
                // renamed.
                json name = child.is_object() ? child.value("name", json()) : json();
                RenameStrings(child, renames);
                if (!name.is_null()) child["name"] = name;
            }
        } else if (value.is_string()) {
            rename(value);
        } else {
            RenameStrings(value, renames);
        }
    }
}

void DropReferences(json& node, const std::set<std::string>& names) {
    if (!node.contains("components") || !node["components"].is_array()) return;
    for (auto& c : node["components"]) {
        if (!c.is_object()) continue;
        for (auto& [key, value] : c.items()) {
            if (kNotReferences.count(key) || !value.is_string()) continue;
            const std::string& s = value.get_ref<const std::string&>();
            // A path is judged by its first name: "Bomb/Blast" is dropped when "Bomb" is in the
            // set. Without a slash, find gives npos and the whole string is compared. The key
            // stays and only its value becomes null, so the loop over the items remains valid.
            if (names.count(s.substr(0, s.find('/')))) value = nullptr;
        }
    }
}

size_t Characters(const std::string& utf8) {
    // Every byte but a continuation byte (10xxxxxx) starts a character.
    return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        // For example, "é" is the bytes C3 A9: C3 masks to C0 and is counted, A9 masks to 80 and
        // is not, which makes one character.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string ShowVector(const std::vector<double>& values) {
    std::string out;
    for (double v : values) {
        char buf[32];
        // Rounds to three decimals, and %g then drops trailing zeros and keeps six significant
        // digits: 1.23456 shows as 1.235, 2.0 as 2, and 1234.567 as 1234.57.
        std::snprintf(buf, sizeof buf, "%g", std::round(v * 1000) / 1000);
        out += (out.empty() ? "" : ", ") + std::string(buf);
    }
    return out;
}

bool ParseVector(const std::string& text, size_t count, std::vector<double>& out,
                 std::string* why) {
    std::vector<double> values;
    size_t at = 0;
    bool good = true;
    while (good) {
        size_t comma = text.find(',', at);
        // For the last part there is no comma, and npos as the length takes the rest of the text.
        std::string part = text.substr(at, comma == std::string::npos ? comma : comma - at);
        char* end = nullptr;
        double v = std::strtod(part.c_str(), &end);
        while (end && (*end == ' ' || *end == '\t')) ++end;
        // Text left after the number, as in "4x", fails the part. strtod also reads "inf" and
        // "nan", which isfinite turns away.
        good = end != part.c_str() && *end == '\0' && std::isfinite(v);
        values.push_back(v);
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    // A single number fills every place: "2" with a count of 2 gives {2, 2}.
    if (good && values.size() == 1) values.assign(count, values[0]);
    if (!good || values.size() != count) {
        if (why) {
            std::vector<double> example = {20, 4, 1, 1};
            // The example is cut to the count asked for: 2 gives "20, 4" and 3 gives "20, 4, 1".
            example.resize(count);
            *why = "takes " + std::to_string(count) + " numbers separated by a comma, as \"" +
                   ShowVector(example) + "\"";
        }
        return false;
    }
    // `out` is written only here, after every check, so a refused text leaves the caller's values
    // alone.
    out = values;
    return true;
}

// Spaces become single underscores, none at the start, and other characters are dropped: "My
// Level! 2" gives "My_Level_2".
std::string SafeLevelName(const std::string& raw) {
    std::string out;
    for (char c : raw) {
        // The limit applies before trailing underscores are trimmed, so a long name can end up
        // shorter than kMaxLevelName.
        if (out.size() >= kMaxLevelName) break;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_')
            out += c;
        else if (c == ' ' && !out.empty() && out.back() != '_')
            out += '_';
    }
    while (!out.empty() && out.back() == '_') out.pop_back();
    return out;
}

}  // namespace editor
