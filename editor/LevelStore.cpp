/*
 * Keeps levels as JSON files in one folder; each file it writes is finished under a temporary name
 * before it takes the old one's place. Save checks the name and the level, writes template,
 * solutions and, for a proven level, a fingerprint of both, then clears what the new file
 * outdates. Load works the fingerprint out again from what it read, so a level counts as proven
 * only while the two agree. List, Names and Proven pass over a bad file and go on. A store holds
 * no levels in memory, only its folder's path; the write-fault hook is shared by the whole
 * process.
 */
#include "editor/LevelStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/content/ContentJson.h"
#include "engine/content/Template.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/Log.h"

namespace editor {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

static_assert(kMaxLevelFileBytes == 1u << 20, "the messages below say 1 MiB");
const char* const kTooLarge = "is larger than 1 MiB, the most a level file holds";
const char* const kNotAName = "not a level name (letters, digits, - and _, at most 40)";

// A static inside a function is built on first use, so the hook can be set or asked at any point
// of startup.
std::function<int(WriteStep)>& Faults() {
    static std::function<int(WriteStep)> faults;
    return faults;
}
int Fault(WriteStep step) { return Faults() ? Faults()(step) : 0; }

// Closes a file descriptor when it goes out of scope (a killed process's are closed too).
struct Descriptor {
    int fd = -1;
    ~Descriptor() { Close(); }
    // Clearing fd makes a second Close, or the destructor after an explicit one, do nothing.
    // WriteWhole calls it by hand because it needs the result, which a destructor cannot report.
    int Close() {
        int rc = fd >= 0 ? ::close(fd) : 0;
        fd = -1;
        return rc;
    }
};

// Writes `text` as `dir`/`file`, whole or not at all: into a new temporary file of its own in
// the same folder (never an existing file, never through a link), synced, then renamed over the
// target. A failure leaves nothing behind, not even the folders it made.
bool WriteWhole(const fs::path& dir, const std::string& file, const std::string& text,
                std::string* why) {
    const fs::path target = dir / file;
    std::error_code ec;
    std::vector<fs::path> made;  // deepest first
    // Collects the folders that are missing, from `dir` upwards: for /data/levels with only /
    // present, `made` is /data/levels, then /data. This has to run before create_directories,
    // after which nothing would tell new folders from old ones.
    for (fs::path p = dir; !p.empty() && !fs::exists(fs::symlink_status(p, ec));
         p = p.parent_path())
        made.push_back(p);
    std::string temp;
    Descriptor out;
    // Takes the error as a value, since close, unlink and rmdir may change errno before the
    // message is built. `temp` stays empty until the temporary file exists, so an earlier failure
    // unlinks nothing.
    auto fail = [&](int error) {
        out.Close();
        if (!temp.empty()) ::unlink(temp.c_str());
        // Deepest first, because rmdir removes only empty folders; for the same reason a folder
        // that something else has filled meanwhile stays.
        for (const fs::path& p : made) ::rmdir(p.c_str());
        if (why) *why = target.string() + ": cannot be written (" + std::strerror(error) + ")";
        return false;
    };
    fs::create_directories(dir, ec);
    if (ec) return fail(ec.value());
    if (int e = Fault(WriteStep::Create)) return fail(e);
    // The same folder means the same file system, which rename needs. The name starts with a dot
    // and ends in the random part, as in ".Cave.json.aB3xYz", so List does not take a leftover for
    // a level.
    std::string pattern = (dir / ("." + file + ".XXXXXX")).string();
    out.fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (out.fd < 0) return fail(errno);
    temp = pattern;
    if (int e = Fault(WriteStep::Write)) return fail(e);
    // write may take fewer bytes than it was offered, so `done` moves on by what was really taken.
    // An interrupted call is repeated, and a result of 0, which sets no errno, is reported as EIO
    // instead of looping for ever.
    for (size_t done = 0; done < text.size();) {
        ssize_t n = ::write(out.fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(n < 0 ? errno : EIO);
        done += static_cast<size_t>(n);
    }
    if (int e = Fault(WriteStep::Sync)) return fail(e);
    // The data must be on the disk before the rename; otherwise a power cut could leave the
    // level's name on an empty or partial file. The close is checked as well, since some file
    // systems report a failed write only there.
    if (::fsync(out.fd) != 0) return fail(errno);
    if (out.Close() != 0) return fail(errno);
    if (int e = Fault(WriteStep::Rename)) return fail(e);
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail(errno);
    // The rename itself reaches the disk with the folder.
    Descriptor folder{::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    // The result is ignored because the new file is already in place; a failure returned here
    // would tell the caller that the old level still stands.
    if (folder.fd >= 0) (void)::fsync(folder.fd);
    return true;
}

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// A name is valid when SafeLevelName gives it back unchanged. Load, Save, SaveHintPicture and
// Remove ask this before they touch a file of that name.
bool IsLevelName(const std::string& name) { return !name.empty() && SafeLevelName(name) == name; }

// The template of a package as LevelDocument::FromTemplate reads it; a fault's place is given
// from the package's root.
bool TemplateOf(const json& t, LevelDocument& out, std::string* why) {
    try {
        out = LevelDocument::FromTemplate(t);
        return true;
    } catch (const engine::ContentError& e) {
        // A message that already has a place gets /template put in front of it: "at /walls/0: bad"
        // becomes "at /template/walls/0: bad", as substr(3) keeps the slash. One without a place
        // is put at /template itself.
        std::string m = e.what();
        if (why)
            *why = m.rfind("at /", 0) == 0 ? "at /template" + m.substr(3) : "at /template: " + m;
        return false;
    }
}

// A level package: a shared file's content, or a stored file's, which may carry its "proof".
bool ReadPackage(const json& j, bool stored, StoredLevel& out, std::string* why) {
    auto fail = [&](const std::string& m) {
        if (why) *why = m;
        return false;
    };
    // The order matters: looking up a key in a const json is defined only for an object that has
    // it, so is_object and contains come first.
    if (!j.is_object() || !j.contains("inkguardLevel") || j["inkguardLevel"] != 1)
        return fail("at /inkguardLevel: expected 1 (a level shared by inkguard export)");
    // "proof" is accepted only from the store's own files. In a shared file it is an unknown key,
    // so a level cannot arrive already marked as proven.
    for (auto& [key, value] : j.items())
        if (key != "inkguardLevel" && key != "name" && key != "template" && key != "solutions" &&
            !(stored && key == "proof"))
            return fail("at /" + key +
                        ": unknown key (keys: inkguardLevel, name, template, solutions)");
    if (!j.contains("name") || !j["name"].is_string()) return fail("at /name: expected a string");
    StoredLevel level;
    level.name = SafeLevelName(j["name"].get<std::string>());
    if (level.name.empty()) return fail("at /name: expected letters, digits, - or _");
    if (!j.contains("template")) return fail("at /template: expected a level template");
    if (!TemplateOf(j["template"], level.doc, why)) return false;
    // Missing solutions count as an empty list. The array is wrapped in an object again so that
    // SolutionsFromJson can read it and name the same places in its messages.
    if (!SolutionsFromJson(
            {{"solutions", j.contains("solutions") ? j["solutions"] : json::array()}},
            level.doc.solutions, why))
        return false;
    // This comes after the solutions are read, because the fingerprint covers them too. An edit by
    // hand that changes the template or a stroke makes the proof differ, and the level loads as a
    // draft, not as an error.
    if (stored)
        level.proven = j.contains("proof") && j["proof"] == LevelStore::Fingerprint(level.doc);
    // `out` is set only here, so a package that is refused leaves the caller's level untouched.
    out = std::move(level);
    return true;
}

}  // namespace

void SetWriteFaults(std::function<int(WriteStep)> faults) { Faults() = std::move(faults); }

std::optional<std::string> ReadLevelFile(const fs::path& p, std::string* why, bool followLink) {
    auto fail = [&](const std::string& m) -> std::optional<std::string> {
        if (why) *why = m;
        return std::nullopt;
    };
    // The file is opened first and examined through its descriptor afterwards, so what is checked
    // is what is read, even if the path is replaced in between. O_NOFOLLOW covers only the last
    // part of the path; a levels folder that is itself a link still works.
    Descriptor in{::open(
        p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (followLink ? 0 : O_NOFOLLOW))};
    // With O_NOFOLLOW, ELOOP is how open reports a link. When links are followed it means a chain
    // that is too long, and the system's own text is used.
    if (in.fd < 0)
        return fail(errno == ELOOP && !followLink ? "is a link, not read" : std::strerror(errno));
    struct stat st {};
    if (::fstat(in.fd, &st) != 0) return fail(std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return fail("is a folder");
    if (!S_ISREG(st.st_mode)) return fail("is not a regular file");
    // Refuses a large file before reading it; exactly 1048576 bytes still pass. The check in the
    // loop repeats the limit on the bytes really read, so `text` never exceeds it by more than one
    // buffer.
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxLevelFileBytes) return fail(kTooLarge);
    std::string text;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(in.fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(std::strerror(errno));
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
        if (text.size() > kMaxLevelFileBytes) return fail(kTooLarge);  // it grew meanwhile
    }
    return text;
}

// One stroke through (1, 2) and (3, 4) gives {"solutions": [{"points": [[1.0, 2.0], [3.0, 4.0]],
// "space": "world"}]}. Fingerprint hashes this text, so a change of its form turns stored proven
// levels that have solutions into drafts.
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
    // From here on a fault leaves `out` with the strokes read before it. ReadPackage and Load
    // therefore pass a level of their own and drop it on failure.
    out.clear();
    for (size_t i = 0; i < j["solutions"].size(); ++i) {
        const json& s = j["solutions"][i];
        std::string at = "at /solutions/" + std::to_string(i);
        // "space" may be left out, but if present it must be "world". A stroke has 1 to 100000
        // points.
        if (!s.is_object() || (s.contains("space") && s["space"] != "world") ||
            !s.contains("points") || !s["points"].is_array() || s["points"].empty() ||
            s["points"].size() > 100000)
            return fail(at + ": expected {\"space\": \"world\", \"points\": [[x, y], ...]}");
        StrokePoints pts;
        for (auto& p : s["points"]) {
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
                return fail(at + "/points: each point is [x, y]");
            double x = p[0].get<double>(), y = p[1].get<double>();
            // The limits are tested on the doubles, before the cast, as a double beyond float's
            // range has no defined result there. Both ends are excluded: 999.5 passes, 1000 does
            // not.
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
    // The constructor appends "levels" to its argument, so the folder is put in afterwards to be
    // used as given.
    LevelStore s{fs::path()};
    s.dir_ = folder;
    return s;
}

std::optional<LevelStore> LevelStore::Scratch(std::string* why) {
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    if (ec) {
        if (why) *why = "no temporary folder (" + ec.message() + ")";
        return std::nullopt;
    }
    std::string pattern = (temp / "inkguard-prove-XXXXXX").string();
    // mkdtemp creates the folder and writes the letters it chose over the Xs, so `pattern` then
    // holds the real path.
    if (!::mkdtemp(pattern.data())) {
        if (why) *why = temp.string() + ": cannot make a folder (" + std::strerror(errno) + ")";
        return std::nullopt;
    }
    return AtFolder(pattern);
}

bool LevelStore::List(std::vector<std::string>& names, std::vector<SkippedEntry>& skipped,
                      std::string* why) const {
    names.clear();
    skipped.clear();
    std::error_code ec;
    auto it = fs::directory_iterator(dir_, ec);
    // A failure to open the folder and one in the middle of reading it both end the loop with `ec`
    // set. The check after the loop then empties both lists, so a partial listing is never taken
    // for the whole.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string f = it->path().filename().string();
        // Not a level: other files, and the companions of an older build's level.
        if (!EndsWith(f, ".json") || EndsWith(f, ".solutions.json") || EndsWith(f, ".proof.json"))
            continue;
        std::string name = f.substr(0, f.size() - 5);
        std::error_code typeError;
        fs::file_status st = it->symlink_status(typeError);
        std::string whyNot;
        // The first reason that applies is the one reported. The link test comes before the size
        // because file_size follows links. Only the folder entry is looked at here; faults in the
        // content come out in Load.
        if (!IsLevelName(name))
            whyNot = kNotAName;
        else if (fs::is_symlink(st))
            whyNot = "is a link, not read";
        else if (!fs::is_regular_file(st))
            whyNot = "is not a regular file";
        else if (it->file_size(typeError) > kMaxLevelFileBytes)
            whyNot = kTooLarge;
        if (whyNot.empty())
            names.push_back(name);
        else
            skipped.push_back({f, whyNot});
    }
    if (ec) {
        if (why) *why = ec.message();
        names.clear();
        skipped.clear();
        return false;
    }
    // A folder is read in no particular order. The sort compares bytes, so "Zoo" comes before
    // "apple".
    std::sort(names.begin(), names.end());
    std::sort(skipped.begin(), skipped.end(),
              [](const SkippedEntry& a, const SkippedEntry& b) { return a.file < b.file; });
    return true;
}

std::vector<std::string> LevelStore::Names() const {
    std::vector<std::string> names;
    std::vector<SkippedEntry> skipped;
    std::string why;
    std::error_code ec;
    if (!List(names, skipped, &why)) {
        // A levels folder not made yet is an empty store.
        if (fs::exists(fs::symlink_status(dir_, ec)))
            engine::Log::Error("levels: " + dir_.string() + ": cannot be read (" + why + ")");
        return {};
    }
    for (const SkippedEntry& s : skipped)
        engine::Log::Info("levels: " + (dir_ / s.file).string() + ": " + s.why + "; left out");
    return names;
}

bool LevelStore::Holds(const std::string& name) const {
    std::error_code ec;
    // symlink_status looks at the link itself, so a link to nothing also counts as taken and
    // FreeName does not hand out its name.
    return fs::exists(fs::symlink_status(dir_ / (name + ".json"), ec));
}

std::string LevelStore::FreeName(const std::string& base) const {
    std::string safe = SafeLevelName(base);
    if (safe.empty()) safe = "MyLevel";
    std::string name = safe;
    // Cut back to 36 characters, and further for a number of more than three digits, so that
    // no two numbers give the same name.
    for (int k = 2; Holds(name); ++k) {
        std::string suffix = "_" + std::to_string(k);
        // Each try starts again from `safe`, so a taken "Cave" leads to "Cave_2" and then
        // "Cave_3", not "Cave_2_3". Nothing reserves the result: it is free only as of the last
        // look.
        name = safe.substr(0, std::min<size_t>(36, kMaxLevelName - suffix.size())) + suffix;
    }
    return name;
}

std::optional<StoredLevel> LevelStore::Load(const std::string& name, std::string* why) const {
    auto fail = [&](const std::string& m) -> std::optional<StoredLevel> {
        if (why) *why = m;
        return std::nullopt;
    };
    if (!IsLevelName(name))
        return fail("\"" + name + "\" is not a level name (letters, digits, - and _)");
    const fs::path path = dir_ / (name + ".json");
    const std::string file = path.string();
    if (!Holds(name)) return fail(file + ": no such level");
    std::string whyNot;
    auto text = ReadLevelFile(path, &whyNot, false);
    if (!text) return fail(file + ": " + whyNot);
    std::optional<json> parsed = engine::TryParseJson(*text, &whyNot);
    if (!parsed) return fail(file + ": not valid JSON: " + whyNot);
    StoredLevel level;
    // This key tells the two formats apart: a file without it is read as a bare template.
    if (parsed->is_object() && parsed->contains("inkguardLevel")) {
        if (!ReadPackage(*parsed, true, level, &whyNot)) return fail(file + ": " + whyNot);
        // The file's name wins over the one written inside, so a renamed file loads under its new
        // name. The proof still holds, as the fingerprint does not cover `level.name`.
        level.name = name;
        return level;
    }
    // An older build's level: the template here, its solutions and proof beside it.
    level.name = name;
    try {
        level.doc = LevelDocument::FromTemplate(*parsed);
    } catch (const engine::ContentError& e) {
        return fail(file + ": " + e.what());
    }
    // Three outcomes: a null json when there is no such file, nullopt with whyNot set when it is
    // there but cannot be read or parsed, and otherwise its content.
    auto companion = [&](const char* suffix) -> std::optional<json> {
        const fs::path p = dir_ / (name + suffix);
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(p, ec))) return json();
        auto t = ReadLevelFile(p, &whyNot, false);
        std::optional<json> j = t ? engine::TryParseJson(*t, &whyNot) : std::nullopt;
        if (!j) whyNot = p.string() + ": " + (t ? "not valid JSON: " : "") + whyNot;
        return j;
    };
    std::optional<json> solutions = companion(".solutions.json");
    if (!solutions) return fail(whyNot);
    if (!solutions->is_null() && !SolutionsFromJson(*solutions, level.doc.solutions, &whyNot))
        return fail((dir_ / (name + ".solutions.json")).string() + ": " + whyNot);
    // Unlike unreadable solutions, which fail the load, a missing or unreadable proof only makes
    // the level a draft.
    std::optional<json> proof = companion(".proof.json");
    level.proven = proof && proof->is_object() && proof->contains("fingerprint") &&
                   (*proof)["fingerprint"] == Fingerprint(level.doc);
    return level;
}

std::vector<StoredLevel> LevelStore::Proven() const {
    std::vector<StoredLevel> out;
    for (auto& name : Names()) {
        std::string why;
        auto level = Load(name, &why);
        if (level && !level->proven) continue;  // a draft
        // A stored level that no longer loads (content changed under it) is not playable.
        if (level && level->doc.Validate(name, &why))
            out.push_back(*level);
        else
            engine::Log::Info("levels: " + why + "; left out of My levels");
    }
    return out;
}

bool LevelStore::Save(const std::string& name, const LevelDocument& doc, bool proven,
                      std::string* why) const {
    if (!IsLevelName(name)) {
        if (why) *why = "\"" + name + "\" is not a level name (letters, digits, - and _)";
        return false;
    }
    if (!doc.Validate(name, why)) return false;
    // Package leaves out whether the level is proven, as shared files must; the proof is added to
    // the stored form alone.
    json file = Package({name, doc, proven});
    if (proven) file["proof"] = Fingerprint(doc);
    // The save is decided here: before this nothing has changed, and after it nothing makes Save
    // fail. Removing the companions first could, if stopped in between, leave the old level
    // without its solutions.
    if (!WriteWhole(dir_, name + ".json", file.dump(1) + "\n", why)) return false;
    // An older build's companions of the level, no longer read beside the file just written,
    // and the hint pictures of its other versions.
    for (const char* suffix : {".solutions.json", ".proof.json"}) {
        if (Fault(WriteStep::Tidy)) continue;
        std::error_code ec;
        fs::remove(dir_ / (name + suffix), ec);
    }
    // Saving the same proven content again keeps its picture. For a draft the empty name matches
    // no file, so all of the level's pictures go.
    RemoveHintPictures(name, proven ? HintPicture(name, doc).filename().string() : "");
    engine::DataDir::Committed();
    return true;
}

fs::path LevelStore::HintPicture(const std::string& name, const LevelDocument& doc) const {
    return dir_ / (name + ".hint-" + Fingerprint(doc) + ".png");
}

bool LevelStore::SaveHintPicture(const std::string& name, const LevelDocument& doc,
                                 const std::string& png, std::string* why) const {
    if (!IsLevelName(name)) {
        if (why) *why = "\"" + name + "\" is not a level name (letters, digits, - and _)";
        return false;
    }
    // WriteWhole joins the folder itself, so it gets only the last part of the picture's path.
    if (!WriteWhole(dir_, HintPicture(name, doc).filename().string(), png, why)) return false;
    engine::DataDir::Committed();
    return true;
}

void LevelStore::RemoveHintPictures(const std::string& name, const std::string& keep) const {
    // The dot ends the name, so the pictures of "Cave2" do not match when "Cave" is cleared.
    const std::string prefix = name + ".hint-";
    std::error_code ec;
    // The paths are gathered first and removed afterwards, because deleting during the walk leaves
    // it open which entries the iterator still shows.
    std::vector<fs::path> old;
    for (auto it = fs::directory_iterator(dir_, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        std::string f = it->path().filename().string();
        if (f.rfind(prefix, 0) == 0 && EndsWith(f, ".png") && f != keep) old.push_back(it->path());
    }
    for (const fs::path& p : old) fs::remove(p, ec);
}

bool LevelStore::Remove(const std::string& name) const {
    if (!IsLevelName(name)) return false;
    std::error_code ec;
    bool any = false;
    for (const char* suffix : {".json", ".proof.json", ".solutions.json"})
        any = fs::remove(dir_ / (name + suffix), ec) || any;
    RemoveHintPictures(name, "");
    if (any) engine::DataDir::Committed();
    return any;
}

json LevelStore::Package(const StoredLevel& level) {
    return {{"inkguardLevel", 1},
            {"name", level.name},
            {"template", level.doc.ToTemplate()},
            {"solutions", SolutionsToJson(level.doc.solutions)["solutions"]}};
}

bool LevelStore::Unpack(const std::string& text, StoredLevel& out, std::string* why) {
    std::string whyNot;
    std::optional<json> parsed = engine::TryParseJson(text, &whyNot);
    if (!parsed) {
        if (why) *why = "not valid JSON: " + whyNot;
        return false;
    }
    StoredLevel level;
    // Passing false refuses a "proof" key and leaves the level a draft. `out` changes only after
    // Validate has passed too.
    if (!ReadPackage(*parsed, false, level, why)) return false;
    if (!level.doc.Validate(level.name, why)) return false;
    out = std::move(level);
    return true;
}

std::string LevelStore::Fingerprint(const LevelDocument& doc) {
    // FNV-1a over the saved text: the same on every build and machine.
    std::string text = doc.ToTemplate().dump() + SolutionsToJson(doc.solutions).dump();
    uint64_t h = 1469598103934665603ull;
    // The bytes are taken as unsigned so that those above 127 hash alike whether char is signed or
    // not. The product wraps modulo 2^64, as unsigned arithmetic does.
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // 16 hex digits and the closing zero. The padding keeps the length fixed: 0xab becomes
    // 00000000000000ab.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

}  // namespace editor
