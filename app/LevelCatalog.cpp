/*
 * Turns level templates into words: which mechanics a level holds, what winning it takes, and
 * whether a question text names a given condition. ReadLevelCatalog finds the level list in the
 * scene, reads each level and fills its entry from MechanicsOf and WinConditionsOf, which both
 * walk the template through ForEachObject. WinConditionsOf gives each condition a kind, and
 * QuestionNames uses that kind as the key into the vocabulary table, so both must spell the kinds
 * alike. Enumeration names come from the type registry, so the game's types are registered before
 * a lookup.
 */
#include "app/LevelCatalog.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>

#include "drawing/DrawingLayers.h"
#include "engine/content/FieldCodec.h"
#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/SceneObject.h"
#include "flow/FlowRegistration.h"
#include "flow/Tags.h"

using nlohmann::json;

namespace {

// Components that make up every level's scenery and characters, or only mark or link objects:
// no mechanic of their own.
const std::set<std::string> kScenery = {
    "Body2D",          "BoxCollider",    "CircleCollider", "PolygonCollider", "EdgeCollider",
    "SpriteRenderer",  "ParticleEffect", "Animator",       "Level",           "LineRenderer",
    "IgnoreCollision", "CheckExplosion", "SpawnObject",    "Bullets"};

// Keyed by the name of an obstacleType value, not by component type. SpawnObject is therefore a
// "spawner" here, while a component of that type is plain scenery above. A value without an entry
// is listed under its own name.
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

// Keyed by the name of a moveType value. Unlike an obstacle type, a move type without an entry
// adds no word at all.
const std::map<std::string, std::string> kMoveWords = {
    {"MoveTransform", "launched object"},
    {"RotateConstant", "spinning wheel"},
    {"AddForce", "pushed object"},
    {"WallMove", "wall runner"},
};

// Keyed by component type. Two types may share a word, as SurfaceEffector and Conveyor do;
// MechanicsOf lists each word once, so a level with both still says "conveyor" once.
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

// An enumeration field of a component as a template may write it: by name, or by a value of
// the names its type binds; `def` when absent or unknown.
std::string EnumName(const json& v, const char* type, const char* field, const std::string& def) {
    // A name is passed on as written, without checking that the type binds it; only numbers go
    // through the registry.
    if (v.is_string()) return v.get<std::string>();
    RegisterGameTypes();  // the names are the types' own, whether or not a game has begun
    const auto* f = engine::TypeRegistry::Get().FindField(type, field);
    long long value = 0;
    // A number that does not fit an int, or one the field has no name for, falls through to `def`.
    if (f && engine::FieldInteger(v, INT_MIN, INT_MAX, value))
        if (std::string name = f->EnumName(static_cast<int>(value)); !name.empty()) return name;
    return def;
}

// Each object of a template and of the templates it nests, in document order; with
// `activeOnly`, none that is inactive or under an inactive one.
void ForEachObject(const json& o, const std::function<void(const json&)>& visit, int depth = 0,
                   bool activeOnly = false) {
    // Both a step into a child and a step into a nested template add one to the depth, so a
    // template that nests itself ends here instead of recursing without limit.
    if (!o.is_object() || depth > 16) return;
    // Returning before the children are reached is what leaves out a whole inactive subtree,
    // including active objects inside it.
    if (activeOnly && o.contains("active") && o["active"] == false) return;
    if (o.contains("template") && o["template"].is_string()) {
        auto text = engine::Resources::ReadText(o["template"].get<std::string>());
        json nested = text ? json::parse(*text, nullptr, false) : json();
        // A template that cannot be read or parsed becomes an empty object, so the reference is
        // still visited, with just the keys copied below.
        json merged = nested.is_object() ? nested : json::object();
        // Only these four keys of the reference override the nested root; components or children
        // written beside "template" are not looked at. An "active" of true on the reference thus
        // brings in a template whose own root is inactive.
        for (const char* key : {"name", "tag", "layer", "active"})
            if (o.contains(key)) merged[key] = o[key];
        // The merged object goes through the whole function again because the nested root may
        // itself be a reference to another template. The reference is not visited separately, so
        // each instance counts once.
        ForEachObject(merged, visit, depth + 1, activeOnly);
        return;
    }
    visit(o);
    if (o.contains("children") && o["children"].is_array())
        for (const json& c : o["children"]) ForEachObject(c, visit, depth + 1, activeOnly);
}

// True when the object has at least one of the types. An object with two of them still gives one
// answer, so WinConditionsOf counts it as one character.
bool HasComponent(const json& o, const std::set<std::string>& types) {
    if (!o.contains("components") || !o["components"].is_array()) return false;
    return std::any_of(o["components"].begin(), o["components"].end(), [&](const json& c) {
        return c.is_object() && types.count(c.value("type", ""));
    });
}

// "the hero survives", "both heroes survive", "3 heroes survive".
std::string Counted(int n, const std::string& one, const std::string& many,
                    const std::string& verbOne, const std::string& verbMany) {
    // The callers pass 1 or more; the numeral appears from 3 up, as 2 becomes "both".
    if (n == 1) return "the " + one + " " + verbOne;
    return (n == 2 ? std::string("both") : std::to_string(n)) + " " + many + " " + verbMany;
}

// The sentences of a text, lower case.
std::vector<std::string> Sentences(const std::string& text) {
    // Starts with one empty sentence, so back() is valid from the first character. A closing mark
    // leaves an empty last entry: "Tip it. Go!" gives "tip it", " go" and "".
    std::vector<std::string> out(1);
    for (char ch : text) {
        if (ch == '.' || ch == '!' || ch == '?') {
            out.emplace_back();
            continue;
        }
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which bytes of UTF-8 text can have where char is signed.
        out.back() += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return out;
}

// What names a condition of each kind in one sentence: any of the phrases, or (where a kind has
// a subject) its subject and one of its words together.
struct Vocabulary {
    // `subject` and `word` are searched separately, so they may stand in either order; they are
    // used only when `paired` is set. A phrase fixes the order of its words.
    std::vector<std::regex> phrases;
    std::regex subject, word;
    bool paired = false;
};

const std::map<std::string, Vocabulary>& Vocabularies() {
    // Compiling the expressions is costly, so they are built on the first call and kept for the
    // life of the program. The patterns are written in lower case and rely on Sentences having
    // lowered the text.
    static const std::map<std::string, Vocabulary> vocabularies = [] {
        auto re = [](const std::string& r) { return std::regex(r); };
        const std::string monster = "(monsters?|enem(y|ies))";
        const std::string kill =
            "(squash(es)?|crush(es)?|smash(es)?|gets?|hits?|drop|tip|knock|push|roll|bomb|"
            "blow up|sink|defeat|beat|kills?|flatten|finish off|take out)";
        // Each kind is tested by itself, so one sentence may name several: "spare the monster and
        // reach the flag" matches both "spare" and "reach". The first "die" phrase allows one
        // article and one more word before the monster, so "get the big monster" matches and "get
        // the very big monster" does not.
        std::map<std::string, Vocabulary> v;
        v["die"].phrases = {
            // "squash both monsters", "get the big monster"
            re("\\b" + kill + "\\s+(the |both |all |that |those |each |a )?(\\w+ )?" + monster +
               "\\b"),
            // "onto the monster", "to the monster"
            re("\\b(onto|on|at|to|into|towards?)\\s+(the |both |a )?" + monster + "\\b"),
            // "the monster must go"
            re("\\b" + monster + "\\s+(must|should|has to|have to|needs? to|will)\\s+" +
               "(go|die|fall|drop|be)\\b"),
        };
        // The guarding word may stand any distance before the monster, or a word such as "alive"
        // any distance after it, but within the same sentence.
        v["spare"].phrases = {
            re("\\b(spare|save|protect|keep|mind|not)\\b.*\\b" + monster + "\\b"),
            re("\\b" + monster + "\\b.*\\b(alive|safe|unharmed|lives?)\\b"),
        };
        v["smash"].phrases = {re("\\b(crates?|box|boxes)\\b")};
        v["keep"].phrases = {re("\\b(keep|leave|spare|not|whole|intact)\\b.*\\bcrates?\\b"),
                             re("\\bcrates?\\b.*\\b(whole|intact)\\b")};
        v["reach"].phrases = {re("\\b(flags?|goal|crates?)\\b")};
        // "tip" has no phrases: it needs the seesaw or plank and a verb of tilting in one
        // sentence, since "turn" or "lean" alone could be about something else.
        v["tip"].paired = true;
        v["tip"].subject = re("\\b(seesaw|plank)\\b");
        v["tip"].word = re("\\b(tip|tips|tipped|tilt|tilts|lean|leans|turn|turns)\\b");
        v["rest"].phrases = {
            re("\\b(catch|caught|stop|stops|rest|land|lands|stay|stays|hold|settle|settles)\\b")};
        return v;
    }();
    return vocabularies;
}

}  // namespace

std::string LevelTypeName(LevelType type) {
    RegisterGameTypes();
    const auto* f = engine::TypeRegistry::Get().FindField("Level", "thisLevelType");
    // A value the field has no name for gives "?", so the result is never empty.
    std::string name = f ? f->EnumName(static_cast<int>(type)) : "";
    return name.empty() ? "?" : name;
}

json LevelEntry::ToJson() const {
    // The braces become a JSON object because each inner pair starts with a string. "winCondition"
    // is the joined sentence of the same list that "conditions" holds item by item.
    return {{"level", number},
            {"file", file},
            {"type", type},
            {"countdown", countdown},
            {"mechanics", mechanics},
            {"question", question},
            {"win", win},
            {"winCondition", WinConditionWords(conditions)},
            {"conditions", [&] {
                 // Starting from json::array() makes a level without conditions write [] rather
                 // than null.
                 json all = json::array();
                 for (const WinCondition& c : conditions) all.push_back(c.ToJson());
                 return all;
             }()}};
}

// Collects the words in order of first appearance, then renames, reorders and counts them once the
// walk is done. Inactive objects are included, because they may come into play later as part of
// the level's content; WinConditionsOf leaves them out.
std::vector<std::string> MechanicsOf(const json& level) {
    std::vector<std::string> words;
    std::map<std::string, int> characters;  // "hero", "monster" -> how many
    bool seesaw = false;
    auto add = [&](const std::string& w) {
        // Each word is kept once, which lets the steps after the walk treat the first match of a
        // word as the only one.
        if (std::find(words.begin(), words.end(), w) == words.end()) words.push_back(w);
    };
    ForEachObject(level, [&](const json& o) {
        std::string tag = o.value("tag", std::string(engine::kUntaggedTag));
        std::optional<int> layer = engine::ParseLayer(o.value("layer", json(0)));
        if (tag == kFinishTag) add("flag");
        if (layer == kNoDrawZoneLayer || layer == kNoDrawBodyLayer) add("no-ink zone");
        if (!o.contains("components") || !o["components"].is_array()) return;
        // Found before the loop over the components, since a MovingObject may be listed ahead of
        // the Obstacles component that decides how its motion is treated.
        bool obstacle =
            std::any_of(o["components"].begin(), o["components"].end(),
                        [](const json& c) { return c.value("type", "") == "Obstacles"; });
        for (const json& c : o["components"]) {
            std::string type = c.value("type", "");
            // Only a friction written as 0 counts as ice; a material without the field is read as
            // 1.0.
            if (c.contains("material") && c["material"].is_object() &&
                c["material"].value("friction", 1.0) == 0.0)
                add("ice");
            if (type == "Level") {
                if (c.value("hasTutorial", false)) add("tutorial");
                // Just noted here, because the hinge may be visited before or after the Level
                // component.
                seesaw = EnumName(c.value("thisLevelType", json()), "Level", "thisLevelType",
                                  "Normal") == "SeesawBalance";
            } else if (type == "MainObjController") {
                // Any tag other than the enemy's makes the character a hero, an untagged one
                // included.
                std::string who = tag == kEnemyTag ? "monster" : "hero";
                // The count rises for each character while the word is added for the first alone;
                // the number is put in front after the walk.
                if (characters[who]++ == 0) add(who);
                if (c.value("isDestroyByLine", false)) add(who + " squashed by the line");
                if (c.value("isStopByLine", false)) add(who + " stopped by the line");
            } else if (type == "Obstacles") {
                std::string t = EnumName(c.value("obstacleType", json()), "Obstacles",
                                         "obstacleType", "AutoBullet");
                add(kObstacleWords.count(t) ? kObstacleWords.at(t) : t);
            } else if (type == "MovingObject") {  // a hazard's own motion is the hazard's
                std::string t = EnumName(c.value("moveType", json()), "MovingObject", "moveType",
                                         "MoveTransform");
                if (!obstacle && kMoveWords.count(t)) add(kMoveWords.at(t));
            } else if (kTypeWords.count(type)) {
                add(kTypeWords.at(type));
            } else if (!type.empty() && !kScenery.count(type)) {
                // A component type in neither table shows up under its own name, so a new type is
                // visible in the catalogue until it gets a word or is listed as scenery.
                add(type);
            }
        }
    });
    // In a SeesawBalance level the hinge word is replaced in place; a level without a hinge gets
    // no "seesaw" word.
    if (auto it = std::find(words.begin(), words.end(), "hinge"); seesaw && it != words.end())
        *it = "seesaw";
    // The characters first, then what is done to them and what else the level holds.
    std::stable_partition(words.begin(), words.end(), [&](const std::string& w) {
        // The space after the name catches phrases such as "hero stopped by the line". The bare
        // names are matched through `characters`, so this has to run before a number is put in
        // front of them.
        return characters.count(w) || w.rfind("hero ", 0) == 0 || w.rfind("monster ", 0) == 0;
    });
    // With two monsters and a seesaw, "flag, monster, hinge, hero" has become "monster, hero,
    // flag, seesaw" by now, and ends as "2 monsters, hero, flag, seesaw".
    for (auto& [who, count] : characters) {
        if (count < 2) continue;
        auto it = std::find(words.begin(), words.end(), who);
        if (it != words.end())
            *it = std::to_string(count) + " " + who + (who == "hero" ? "es" : "s");
    }
    return words;
}

json WinCondition::ToJson() const {
    return {{"kind", kind}, {"count", count}, {"text", text}, {"mustBeSaid", mustBeSaid}};
}

// Compares the counts the Level component asks for with the objects that are active in the
// template, and writes one condition for each demand that follows. The defaults below stand for a
// level without a Level component: Normal, one hero to survive.
std::vector<WinCondition> WinConditionsOf(const json& level) {
    std::string type = "Normal";
    int mainCount = 1, enemyCount = 0, finishCount = 0;
    int heroes = 0, monsters = 0, crates = 0;
    ForEachObject(
        level,
        [&](const json& o) {
            std::string tag = o.value("tag", std::string(engine::kUntaggedTag));
            // Here a SpecObjController makes a character too, while MechanicsOf counts
            // MainObjController alone. The tag then decides the side, and a character with neither
            // tag is not counted.
            if (HasComponent(o, {"MainObjController", "SpecObjController"})) {
                if (tag == kMainTag) ++heroes;
                if (tag == kEnemyTag) ++monsters;
            }
            if (tag == kFinishDestroyTag) ++crates;
            if (!o.contains("components") || !o["components"].is_array()) return;
            for (const json& c : o["components"])
                if (c.is_object() && c.value("type", "") == "Level") {
                    type = EnumName(c.value("thisLevelType", json()), "Level", "thisLevelType",
                                    "Normal");
                    // A value that is not a JSON integer, such as "2" or 2.0, is treated as absent
                    // and gives the default.
                    auto number = [&](const char* key, int def) {
                        return c.contains(key) && c[key].is_number_integer() ? c[key].get<int>()
                                                                             : def;
                    };
                    mainCount = number("mainCount", 1);
                    enemyCount = number("enemyCount", 0);
                    finishCount = number("finishCount", 0);
                }
        },
        0, true);
    std::vector<WinCondition> out;
    // The enemy and crate counts below matter only under the Normal rule. A type other than
    // Normal, Touching, SeesawBalance or Teleport yields at most the survival condition.
    bool normal = type == "Normal";
    // The Normal rule counts the heroes alive; every rule loses when one dies.
    int survivors = normal ? mainCount : heroes;
    // Survival alone sets mustBeSaid to false explicitly; the conditions below leave that member
    // at its default.
    if (survivors > 0)
        out.push_back({"survive", survivors,
                       Counted(survivors, "hero", "heroes", "survives", "survive"), false});
    // "the monster dies" when it is every monster, "1 monster dies" when it is some of them.
    auto some = [](int n, bool all, const std::string& one, const std::string& many,
                   const std::string& verbOne, const std::string& verbMany) {
        if (all) return Counted(n, one, many, verbOne, verbMany);
        return std::to_string(n) + " " + (n == 1 ? one + " " + verbOne : many + " " + verbMany);
    };
    // With three monsters and an enemyCount of 1 this gives "1 monster dies", and the next step
    // adds "2 monsters live". With an enemyCount of 3 it gives "3 monsters die" and nothing is
    // left to spare.
    if (normal && enemyCount > 0)
        out.push_back(
            {"die", enemyCount,
             some(enemyCount, enemyCount >= monsters, "monster", "monsters", "dies", "die")});
    if (normal && monsters > enemyCount)
        out.push_back(
            {"spare", monsters - enemyCount,
             some(monsters - enemyCount, enemyCount <= 0, "monster", "monsters", "lives", "live")});
    // Crates follow the same split as monsters: four crates with a finishCount of 1 give "1 crate
    // is smashed" and "3 crates stay whole".
    if (normal && finishCount > 0)
        out.push_back({"smash", finishCount,
                       some(finishCount, finishCount >= crates, "crate", "crates", "is smashed",
                            "are smashed")});
    if (normal && crates > finishCount)
        out.push_back({"keep", crates - finishCount,
                       some(crates - finishCount, finishCount <= 0, "crate", "crates",
                            "stays whole", "stay whole")});
    // A count of 0 means that no number belongs to the condition, as for the seesaw below.
    if (type == "Touching")
        out.push_back(
            {"reach", 0, heroes > 1 ? "a hero reaches the flag" : "the hero reaches the flag"});
    if (type == "SeesawBalance") out.push_back({"tip", 0, "the seesaw tips right"});
    if (type == "Teleport")
        out.push_back(
            {"rest", heroes, heroes > 1 ? "every hero comes to rest" : "the hero comes to rest"});
    return out;
}

std::string WinConditionWords(const std::vector<WinCondition>& conditions) {
    std::string words;
    for (size_t i = 0; i < conditions.size(); ++i) {
        // The last joint is "and", earlier ones are commas: three texts read "a, b and c", two
        // read "a and b". An empty list gives an empty string.
        if (i > 0) words += i + 1 == conditions.size() ? " and " : ", ";
        words += conditions[i].text;
    }
    return words;
}

bool QuestionNames(const std::string& question, const WinCondition& condition) {
    auto it = Vocabularies().find(condition.kind);
    // "survive" has no vocabulary, so the answer for that kind is false whatever the question
    // says.
    if (it == Vocabularies().end()) return false;
    const Vocabulary& v = it->second;
    // Subject and word must meet within one sentence: "Watch the seesaw. Tip it." does not name
    // "tip", while "Tip the seesaw." does.
    for (const std::string& sentence : Sentences(question)) {
        if (v.paired && std::regex_search(sentence, v.subject) &&
            std::regex_search(sentence, v.word))
            return true;
        for (const std::regex& phrase : v.phrases)
            if (std::regex_search(sentence, phrase)) return true;
    }
    return false;
}

// An unreadable scene, text file or level makes the whole result empty, with the reason in `why`;
// no partial catalogue is returned.
std::vector<LevelEntry> ReadLevelCatalog(std::string* why) {
    auto readJson = [&](const std::string& name, json& out) {
        // Parsing with exceptions off yields a discarded value for malformed text, so a bad file
        // ends in the message below and not in a throw.
        auto text = engine::Resources::ReadText(name);
        out = text ? json::parse(*text, nullptr, false) : json();
        if (!out.is_discarded() && out.is_object()) return true;
        *why = name + ": " + (text ? "not a JSON object" : "no such content file");
        return false;
    };
    json scene, texts;
    if (!readJson("scene.json", scene) || !readJson("ui_text_data.json", texts)) return {};
    json list;
    // If several LevelManager components carry a list, the last one visited wins.
    ForEachObject(scene, [&](const json& o) {
        if (o.contains("components") && o["components"].is_array())
            for (const json& c : o["components"])
                if (c.value("type", "") == "LevelManager" && c.contains("lstLevel"))
                    list = c["lstLevel"];
    });
    // An empty array passes this test and gives an empty catalogue with `why` untouched.
    if (!list.is_array()) {
        *why = "scene.json: no LevelManager with a lstLevel";
        return {};
    }
    std::vector<LevelEntry> levels;
    for (const json& name : list) {
        LevelEntry e;
        // The number is the position in the list counted from 1, and the same number, as text, is
        // the key into the texts: the third level reads entry "3".
        e.number = static_cast<int>(levels.size()) + 1;
        e.file = name.is_string() ? name.get<std::string>() : "";
        json level;
        if (!readJson(e.file, level)) return {};
        ForEachObject(level, [&](const json& o) {
            if (o.contains("components") && o["components"].is_array())
                for (const json& c : o["components"])
                    if (c.value("type", "") == "Level") {
                        e.type = EnumName(c.value("thisLevelType", json()), "Level",
                                          "thisLevelType", "Normal");
                        e.countdown = c.value("maxTimeCount", 3);
                    }
        });
        e.mechanics = MechanicsOf(level);
        e.conditions = WinConditionsOf(level);
        // A level without an entry in the texts gets an empty question and an empty win text; it
        // does not fail the catalogue.
        const json& t = texts.value(std::to_string(e.number), json::object());
        e.question = t.value("ques_text", "");
        e.win = t.value("win_text", "");
        levels.push_back(e);
    }
    return levels;
}
