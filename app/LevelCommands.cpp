// The commands for levels of one's own: check --dir, import and export.
#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/Commands.h"
#include "app/HintPicture.h"
#include "app/LevelProof.h"
#include "editor/LevelStore.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/Log.h"

using nlohmann::json;

namespace {

// Opens the user's own level store under the data directory that the flags resolve to. Import and
// export go through here; CheckFolder opens its folder with AtFolder instead.
editor::LevelStore StoreOf(const CommonFlags& flags) {
    // Quiet from before the store opens, so that log lines do not mix with the command's own
    // messages.
    engine::Log::SetQuiet(true);
    return editor::LevelStore(engine::DataDir::Resolve(flags.dataDir));
}

}  // namespace

// Turns each level of the folder into one row of test results, then prints the same rows as JSON
// or as text, so both forms agree. Returns kUsageError if the folder cannot be listed, 0 if every
// row passed, 1 otherwise.
int CheckFolder(const CommonFlags& flags, const std::filesystem::path& dir, bool asJson) {
    auto store = editor::LevelStore::AtFolder(dir);
    std::vector<std::string> names;
    std::vector<editor::SkippedEntry> skipped;
    std::string why;
    if (!store.List(names, skipped, &why)) {
        std::cerr << "inkguard check: " << dir.string() << ": cannot be read (" << why << ")\n";
        return kUsageError;
    }
    json rows = json::array();
    bool allGood = true;
    // Loaded and skipped levels both come through here, so allGood takes in every row.
    auto addRow = [&](const std::string& level, const Proof& proof) {
        json tests = json::array();
        for (auto& t : proof.tests)
            tests.push_back({{"test", t.name}, {"ok", t.ok}, {"detail", t.detail}});
        rows.push_back(
            {{"level", level}, {"tests", tests}, {"ok", proof.ok()}, {"verdict", proof.Summary()}});
        allGood = allGood && proof.ok();
    };
    for (auto& name : names) {
        auto level = store.Load(name, &why);
        Proof proof;
        // A level that fails to load still gets a row, with the reason as its one failing test;
        // the remaining levels are checked all the same.
        if (!level)
            proof.tests.push_back({"the level loads", false, why});
        else
            proof = ProveLevel(flags, level->doc, name, (dir / (name + ".json")).string());
        addRow(name, proof);
    }
    // A file that looks like a level but is not read is a level that does not load.
    for (auto& s : skipped) {
        Proof proof;
        proof.tests.push_back({"the level loads", false, (dir / s.file).string() + ": " + s.why});
        addRow(s.file, proof);
    }
    // allGood starts out true, so without this a folder with no levels would count as proven and
    // return 0.
    allGood = allGood && !rows.empty();
    if (asJson) {
        std::cout << json{{"levels", rows}, {"ok", allGood}}.dump(2) << "\n";
    } else {
        for (auto& r : rows) {
            std::printf("%-24s %s\n", r["level"].get<std::string>().c_str(),
                        r["ok"].get<bool>() ? "ok" : "FAILS");
            for (auto& t : r["tests"])
                std::printf("    %-4s %-50s %s\n", t["ok"].get<bool>() ? "ok" : "FAIL",
                            t["test"].get<std::string>().c_str(),
                            t["detail"].get<std::string>().c_str());
        }
        std::printf("%zu levels, %s\n", rows.size(),
                    rows.empty() ? "none found"
                    : allGood    ? "all proven"
                                 : "some levels fall short");
    }
    return allGood ? 0 : 1;
}

// Reads and unpacks the file, looks for a duplicate, picks a free name, proves the level and saves
// it, in that order. A level that falls short of the proof is still saved, as a draft, and the
// result is 0; only a failed save gives 1.
int ImportLevel(const CommonFlags& flags, const std::filesystem::path& file) {
    std::string why;
    auto text = editor::ReadLevelFile(file, &why);
    if (!text) {
        std::cerr << "inkguard import: " << file.string() << ": " << why << "\n";
        return kUsageError;
    }
    editor::StoredLevel level;
    if (!editor::LevelStore::Unpack(*text, level, &why)) {
        std::cerr << "inkguard import: " << file.filename().string() << ": " << why << "\n";
        return kUsageError;
    }
    auto store = StoreOf(flags);
    // The same level (template and solutions) stored already: nothing to add.
    const std::string fingerprint = editor::LevelStore::Fingerprint(level.doc);
    // Compares by content, not by name, so a renamed copy is found too. A stored level that does
    // not load is passed over and does not stop the import.
    for (const std::string& name : store.Names())
        if (auto stored = store.Load(name, nullptr);
            stored && editor::LevelStore::Fingerprint(stored->doc) == fingerprint) {
            std::printf("\"%s\" is already there: nothing imported\n", name.c_str());
            return 0;
        }
    // An imported level never replaces one already stored.
    level.name = store.FreeName(level.name);
    // Proven before it is saved, because the verdict is stored with the level.
    Proof proof = ProveLevel(flags, level.doc, level.name);
    if (!store.Save(level.name, level.doc, proof.ok(), &why)) {
        std::cerr << "inkguard import: " << why << "\n";
        return 1;
    }
    // A proven level plays with its hint picture; without one it plays with no hint.
    if (proof.ok() && !StoreOwnHintPicture(store, level.name, level.doc, &why))
        std::printf("imported \"%s\": proven, it plays from My levels, without a hint (%s)\n",
                    level.name.c_str(), why.c_str());
    else if (proof.ok())
        std::printf("imported \"%s\": proven, it plays from My levels\n", level.name.c_str());
    else
        std::printf("imported \"%s\" as a draft (%s)\n", level.name.c_str(),
                    proof.Summary().c_str());
    return 0;
}

// `which` is either a place among the proven levels, counted from 1, or a level's name. Text made
// of digits alone is read as a place, even if a level bears that name.
int ExportLevel(const CommonFlags& flags, const std::string& which,
                const std::filesystem::path& out) {
    auto store = StoreOf(flags);
    std::string why;
    std::optional<editor::StoredLevel> level;
    // The test for empty text is needed: find_first_not_of also gives npos on an empty string, and
    // std::stoul would then throw.
    bool number = !which.empty() && which.find_first_not_of("0123456789") == std::string::npos;
    if (number) {
        auto proven = store.Proven();
        // Six digits at most go to std::stoul, so a very long number cannot overflow and throw.
        size_t n = std::stoul(which.substr(0, 6));
        // n is unsigned, so 0 must be refused before n - 1 is used as an index. With 3 proven
        // levels, 1 to 3 pass and 3 picks proven[2].
        if (n < 1 || n > proven.size()) {
            std::cerr << "inkguard export: there is no level " << which << " in My levels ("
                      << proven.size() << " levels)\n";
            return kUsageError;
        }
        level = proven[n - 1];
    } else {
        level = store.Load(which, &why);
        if (!level) {
            std::cerr << "inkguard export: " << why << "\n";
            return kUsageError;
        }
    }
    // An existing file at `out` is emptied and replaced.
    std::ofstream f(out, std::ios::binary | std::ios::trunc);
    f << editor::LevelStore::Package(*level).dump(1) << "\n";
    // Flushed before the test, so that an error in writing the buffered text shows up. A file that
    // failed to open is caught by the same test.
    f.flush();
    if (!f) {
        std::cerr << "inkguard export: " << out.string() << ": cannot be written\n";
        return 1;
    }
    std::printf("exported \"%s\" to %s\n", level->name.c_str(), out.string().c_str());
    return 0;
}
