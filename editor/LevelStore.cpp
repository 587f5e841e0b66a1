#include "editor/LevelStore.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/content/ContentJson.h"
#include "engine/content/Template.h"

namespace editor {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Written beside the target and renamed over it, so a crash leaves the old file or the new one.
bool WriteFile(const fs::path& p, const std::string& text, std::string* why) {
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    fs::path tmp = p;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            if (why) *why = p.string() + ": cannot be written";
            return false;
        }
    }
    fs::rename(tmp, p, ec);
    if (ec) {
        if (why) *why = p.string() + ": " + ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

json SolutionsToJson(const std::vector<StrokePoints>& solutions) {
    json list = json::array();
    for (auto& s : solutions) {
        json pts = json::array();
        for (auto& p : s) pts.push_back({p.x, p.y});
        list.push_back({{"space", "world"}, {"points", pts}});
    }
    return {{"solutions", list}};
}

bool SolutionsFromJson(const json& j, std::vector<StrokePoints>& out, std::string* why) {
    auto fail = [&](const std::string& m) {
        if (why) *why = m;
        return false;
    };
    if (!j.is_object() || !j.contains("solutions") || !j["solutions"].is_array())
        return fail("at /solutions: expected an array of strokes");
    out.clear();
    for (size_t i = 0; i < j["solutions"].size(); ++i) {
        const json& s = j["solutions"][i];
        std::string at = "at /solutions/" + std::to_string(i);
        if (!s.is_object() || (s.contains("space") && s["space"] != "world") ||
            !s.contains("points") || !s["points"].is_array() || s["points"].empty() ||
            s["points"].size() > 100000)
            return fail(at + ": expected {\"space\": \"world\", \"points\": [[x, y], ...]}");
        StrokePoints pts;
        for (auto& p : s["points"]) {
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
                return fail(at + "/points: each point is [x, y]");
            double x = p[0].get<double>(), y = p[1].get<double>();
            if (!(x > -1000 && x < 1000 && y > -1000 && y < 1000))
                return fail(at + "/points: a point lies far outside the level");
            pts.push_back({static_cast<float>(x), static_cast<float>(y)});
        }
        out.push_back(std::move(pts));
    }
    return true;
}

LevelStore::LevelStore(const fs::path& dataDir) : dir_(dataDir / "levels") {}

LevelStore LevelStore::AtFolder(const fs::path& folder) {
    LevelStore s{fs::path()};
    s.dir_ = folder;
    return s;
}

std::vector<std::string> LevelStore::Names() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::directory_iterator(dir_, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        std::string f = it->path().filename().string();
        if (!EndsWith(f, ".json") || EndsWith(f, ".solutions.json") || EndsWith(f, ".proof.json"))
            continue;
        std::string name = f.substr(0, f.size() - 5);
        if (SafeLevelName(name) == name && !name.empty()) out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string LevelStore::FreeName(const std::string& base) const {
    std::string safe = SafeLevelName(base);
    if (safe.empty()) safe = "MyLevel";
    std::vector<std::string> taken = Names();
    std::string name = safe;
    for (int k = 2; std::find(taken.begin(), taken.end(), name) != taken.end(); ++k) {
        std::string suffix = "_" + std::to_string(k);
        name = SafeLevelName(safe.substr(0, kMaxLevelName - suffix.size())) + suffix;
    }
    return name;
}

std::optional<StoredLevel> LevelStore::Load(const std::string& name, std::string* why) const {
    auto fail = [&](const std::string& m) -> std::optional<StoredLevel> {
        if (why) *why = m;
        return std::nullopt;
    };
    if (SafeLevelName(name) != name || name.empty())
        return fail("\"" + name + "\" is not a level name (letters, digits, - and _)");
    std::string file = "levels/" + name + ".json";
    auto text = ReadWholeFile(dir_ / (name + ".json"));
    if (!text) return fail(file + ": no such level");
    StoredLevel level;
    level.name = name;
    std::string whyNot;
    std::optional<json> parsed = engine::TryParseJson(*text, &whyNot);
    if (!parsed) return fail(file + ": not valid JSON: " + whyNot);
    try {
        level.doc = LevelDocument::FromTemplate(*parsed);
    } catch (const json::exception& e) {
        return fail(file + ": not valid JSON: " + e.what());
    } catch (const engine::ContentError& e) {
        return fail(file + ": " + e.what());
    }
    if (auto sol = ReadWholeFile(dir_ / (name + ".solutions.json"))) {
        std::optional<json> solutions = engine::TryParseJson(*sol, &whyNot);
        if (!solutions)
            return fail("levels/" + name + ".solutions.json: not valid JSON: " + whyNot);
        if (!SolutionsFromJson(*solutions, level.doc.solutions, &whyNot))
            return fail("levels/" + name + ".solutions.json: " + whyNot);
    }
    if (auto proof = ReadWholeFile(dir_ / (name + ".proof.json"))) {
        std::optional<json> p = engine::TryParseJson(*proof, nullptr);
        level.proven = p && p->is_object() && p->contains("fingerprint") &&
                       (*p)["fingerprint"] == Fingerprint(level.doc);
    }
    return level;
}

std::vector<StoredLevel> LevelStore::Proven() const {
    std::vector<StoredLevel> out;
    for (auto& name : Names()) {
        std::string why;
        auto level = Load(name, &why);
        // A stored level that no longer loads (content changed under it) is not playable.
        if (level && level->proven && level->doc.Validate(name, &why)) out.push_back(*level);
    }
    return out;
}

bool LevelStore::Save(const std::string& name, const LevelDocument& doc, bool proven,
                      std::string* why) const {
    if (SafeLevelName(name) != name || name.empty()) {
        if (why) *why = "\"" + name + "\" is not a level name (letters, digits, - and _)";
        return false;
    }
    if (!doc.Validate(name, why)) return false;
    std::error_code ec;
    // The proof goes first, so that no moment sees a proof of other files.
    fs::remove(dir_ / (name + ".proof.json"), ec);
    if (!WriteFile(dir_ / (name + ".json"), doc.ToTemplate().dump(1) + "\n", why)) return false;
    if (!WriteFile(dir_ / (name + ".solutions.json"), SolutionsToJson(doc.solutions).dump(1) + "\n",
                   why))
        return false;
    if (!proven) return true;
    json proof = {{"fingerprint", Fingerprint(doc)}};
    return WriteFile(dir_ / (name + ".proof.json"), proof.dump(1) + "\n", why);
}

bool LevelStore::Remove(const std::string& name) const {
    if (SafeLevelName(name) != name || name.empty()) return false;
    std::error_code ec;
    bool any = false;
    for (const char* suffix : {".proof.json", ".json", ".solutions.json"})
        any = fs::remove(dir_ / (name + suffix), ec) || any;
    return any;
}

json LevelStore::Package(const StoredLevel& level) {
    return {{"inkguardLevel", 1},
            {"name", level.name},
            {"template", level.doc.ToTemplate()},
            {"solutions", SolutionsToJson(level.doc.solutions)["solutions"]}};
}

bool LevelStore::Unpack(const std::string& text, StoredLevel& out, std::string* why) {
    auto fail = [&](const std::string& m) {
        if (why) *why = m;
        return false;
    };
    std::string whyNot;
    std::optional<json> parsed = engine::TryParseJson(text, &whyNot);
    if (!parsed) return fail("not valid JSON: " + whyNot);
    const json& j = *parsed;
    if (!j.is_object() || !j.contains("inkguardLevel") || j["inkguardLevel"] != 1)
        return fail("at /inkguardLevel: expected 1 (a level shared by inkguard export)");
    for (auto& [key, value] : j.items())
        if (key != "inkguardLevel" && key != "name" && key != "template" && key != "solutions")
            return fail("at /" + key +
                        ": unknown key (keys: inkguardLevel, name, template, solutions)");
    if (!j.contains("name") || !j["name"].is_string()) return fail("at /name: expected a string");
    StoredLevel level;
    level.name = SafeLevelName(j["name"].get<std::string>());
    if (level.name.empty()) return fail("at /name: expected letters, digits, - or _");
    if (!j.contains("template")) return fail("at /template: expected a level template");
    try {
        level.doc = LevelDocument::FromTemplate(j["template"]);
    } catch (const engine::ContentError& e) {
        return fail(std::string("at /template: ") + e.what());
    }
    if (!SolutionsFromJson(
            {{"solutions", j.contains("solutions") ? j["solutions"] : json::array()}},
            level.doc.solutions, &whyNot))
        return fail(whyNot);
    if (!level.doc.Validate(level.name, &whyNot)) return fail(whyNot);
    out = std::move(level);
    return true;
}

std::string LevelStore::Fingerprint(const LevelDocument& doc) {
    // FNV-1a over the saved text: the same on every build and machine.
    std::string text = doc.ToTemplate().dump() + SolutionsToJson(doc.solutions).dump();
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

}  // namespace editor
