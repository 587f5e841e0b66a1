// Levels of one's own on disk: an edited level saves and loads as the same level, and only a
// proof of exactly what is stored makes a level playable. A save is whole whenever it stops, a
// failed one leaves the store as it was, and what the folder holds besides levels is never read.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "editor/LevelEditor.h"
#include "editor/LevelStore.h"
#include "engine/platform/Log.h"
#include "tests/engine/platform/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using editor::LevelEditor;
using editor::LevelStore;
using editor::WriteStep;

LevelEditor EditedLevel() {
    LevelEditor e;
    e.Place("ground", {0, -20});
    e.Place("hero", {-10, -15});
    e.Place("goal", {12, -15});
    e.RotateSelection(15);
    e.ScaleSelection(1.5f);
    auto s = e.doc().settings();
    s.type = "Touching";
    s.countdown = 6;
    s.question = "Roll to the flag!";
    s.win = "There!";
    EXPECT_TRUE(e.SetSettings(s, nullptr));
    EXPECT_TRUE(e.SetField("Hero", 1, "radius", "1.8", nullptr));
    e.SetSolutions({{{-5, -10}, {-4.5f, -10.25f}, {0.125f, -11}}});
    return e;
}

TEST(LevelStoreTest, EditSaveLoadGivesTheSameLevel) {
    TempDir dir;
    LevelStore store(dir.path());
    LevelEditor e = EditedLevel();
    std::string why;
    ASSERT_TRUE(store.Save("Roll_away", e.doc(), false, &why)) << why;
    auto loaded = store.Load("Roll_away", &why);
    ASSERT_TRUE(loaded) << why;
    EXPECT_EQ(loaded->doc.root().dump(1), e.doc().root().dump(1));
    EXPECT_TRUE(loaded->doc == e.doc());
    EXPECT_FALSE(loaded->proven);
    EXPECT_EQ(store.Names(), std::vector<std::string>{"Roll_away"});
    EXPECT_TRUE(store.Proven().empty()) << "a draft is not playable";

    // A shared file carries the same level.
    editor::StoredLevel unpacked;
    ASSERT_TRUE(LevelStore::Unpack(LevelStore::Package(*loaded).dump(), unpacked, &why)) << why;
    EXPECT_TRUE(unpacked.doc == e.doc());
    EXPECT_EQ(unpacked.name, "Roll_away");
}

TEST(LevelStoreTest, AProofCoversExactlyWhatWasProven) {
    TempDir dir;
    LevelStore store(dir.path());
    LevelEditor e = EditedLevel();
    std::string why;
    ASSERT_TRUE(store.Save("mine", e.doc(), true, &why)) << why;
    ASSERT_EQ(store.Proven().size(), 1u);
    EXPECT_TRUE(store.Proven()[0].doc == e.doc());

    // A solution changed behind the proof's back: a draft again.
    const fs::path file = dir.path() / "levels" / "mine.json";
    auto stored = nlohmann::json::parse(std::ifstream(file));
    EXPECT_TRUE(stored.contains("proof"));
    stored["solutions"][0]["points"] = {{0, 0}};
    std::ofstream(file) << stored.dump();
    EXPECT_TRUE(store.Proven().empty());

    // Saved again as a draft: the old proof is gone.
    ASSERT_TRUE(store.Save("mine", e.doc(), true, &why));
    ASSERT_TRUE(store.Save("mine", e.doc(), false, &why));
    EXPECT_TRUE(store.Proven().empty());
    EXPECT_FALSE(nlohmann::json::parse(std::ifstream(file)).contains("proof"));
}

TEST(LevelStoreTest, NamesThatAreNotPlainFileNamesAreRefused) {
    TempDir dir;
    LevelStore store(dir.path());
    std::string why;
    for (const char* bad : {"../escape", "a/b", "", "dot.dot"}) {
        EXPECT_FALSE(store.Save(bad, EditedLevel().doc(), true, &why)) << bad;
        EXPECT_FALSE(store.Load(bad, &why)) << bad;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "escape.json"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "levels"));
}

// Every file under `dir` with its bytes, and every folder (ending in "/").
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (auto& e : fs::recursive_directory_iterator(dir)) {
        std::string name = fs::relative(e.path(), dir).string();
        if (e.is_directory()) {
            out[name + "/"] = "";
        } else {
            std::ifstream in(e.path(), std::ios::binary);
            out[name] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return out;
}

// The level of tests/fixtures/editor/three-files (proven), as older builds stored it.
void StoreAsThreeFiles(const fs::path& dataDir) {
    fs::create_directories(dataDir / "levels");
    for (auto& e : fs::directory_iterator(fs::path(INKGUARD_TEST_FIXTURES) / "editor/three-files"))
        fs::copy_file(e.path(), dataDir / "levels" / e.path().filename());
}

// The write faults of one test, taken away when it ends.
struct Faults {
    explicit Faults(std::function<int(WriteStep)> f) { editor::SetWriteFaults(std::move(f)); }
    ~Faults() { editor::SetWriteFaults(nullptr); }
};

struct Killed {};

// Saved over a proven level, killed before each step of the save in turn: the level is then
// the one saved before or the new one, never a mix of the two, and proven if it was saved so.
TEST(LevelStoreTest, ASaveKilledAtAnyStepLeavesTheLastSaveOrTheOneBefore) {
    for (bool threeFiles : {false, true}) {
        for (bool provenAfter : {true, false}) {
            bool finished = false;
            for (int killAt = 0; !finished && killAt < 50; ++killAt) {
                SCOPED_TRACE(std::string(threeFiles ? "stored as three files" : "stored") +
                             (provenAfter ? ", saved proven" : ", saved as a draft") +
                             ", killed before step " + std::to_string(killAt));
                TempDir dir;
                LevelStore store(dir.path());
                std::string why;
                if (threeFiles)
                    StoreAsThreeFiles(dir.path());
                else
                    ASSERT_TRUE(store.Save("Roof", EditedLevel().doc(), true, &why)) << why;
                auto before = store.Load("Roof", &why);
                ASSERT_TRUE(before && before->proven) << why;
                LevelEditor after;
                after.Reset(before->doc);
                after.Place("saw", {4, 6});
                after.SetSolutions({{{1, 1}, {2, 2}}, {{3, 3}, {4, 4}}});
                {
                    int calls = 0;
                    Faults kill([&](WriteStep) -> int {
                        if (calls++ == killAt) throw Killed{};
                        return 0;
                    });
                    try {
                        finished = store.Save("Roof", after.doc(), provenAfter, &why);
                        ASSERT_TRUE(finished) << why;
                    } catch (const Killed&) {
                    }
                }
                auto level = store.Load("Roof", &why);
                ASSERT_TRUE(level) << why;
                bool isNew = level->doc == after.doc();
                EXPECT_TRUE(isNew || level->doc == before->doc) << "a mix of the two saves";
                EXPECT_EQ(level->proven, isNew ? provenAfter : true);
                EXPECT_TRUE(isNew || !finished);
            }
            EXPECT_TRUE(finished);
        }
    }
}

// A write that fails at any step (here: the disk is full) leaves the store exactly as it was,
// with nothing half written beside it, and says why.
TEST(LevelStoreTest, AWriteThatFailsLeavesTheStoreAsItWasAndSaysWhy) {
    for (bool replacing : {false, true}) {
        bool finished = false;
        for (int failAt = 0; !finished && failAt < 50; ++failAt) {
            SCOPED_TRACE(std::string(replacing ? "saved over a level" : "a new level") +
                         ", failing step " + std::to_string(failAt));
            TempDir dir;
            LevelStore store(dir.path());
            std::string why;
            LevelEditor e = EditedLevel();
            if (replacing) {
                ASSERT_TRUE(store.Save("Roof", e.doc(), true, &why)) << why;
            }
            const auto was = Snapshot(dir.path());
            e.Place("saw", {4, 6});
            int calls = 0;
            std::optional<WriteStep> failed;
            bool saved;
            {
                Faults full([&](WriteStep step) {
                    if (calls++ != failAt) return 0;
                    failed = step;
                    return ENOSPC;
                });
                saved = store.Save("Roof", e.doc(), true, &why);
            }
            finished = !failed;
            if (saved) {
                // Nothing failed, or only tidying up once the new level was whole.
                EXPECT_TRUE(!failed || *failed == WriteStep::Tidy);
                auto level = store.Load("Roof", &why);
                ASSERT_TRUE(level) << why;
                EXPECT_TRUE(level->doc == e.doc() && level->proven);
                continue;
            }
            EXPECT_NE(why.find(std::strerror(ENOSPC)), std::string::npos) << why;
            EXPECT_NE(why.find("Roof.json"), std::string::npos) << why;
            EXPECT_EQ(Snapshot(dir.path()), was);
        }
        EXPECT_TRUE(finished);
    }
}

// What is already where a save might put its temporary file, a link out of the data directory
// or a file of someone else's, is neither written through nor taken.
TEST(LevelStoreTest, ASaveNeverWritesThroughALinkNorIntoAFileAlreadyThere) {
    for (bool link : {true, false}) {
        SCOPED_TRACE(link ? "a link" : "a file");
        TempDir dir;
        fs::create_directories(dir.path() / "levels");
        const fs::path outside = dir.path() / "outside.txt";
        std::ofstream(outside) << "not the game's";
        const fs::path planted = dir.path() / "levels/Roof.json.tmp";
        if (link)
            fs::create_symlink(outside, planted);
        else
            std::ofstream(planted) << "not the game's";
        LevelStore store(dir.path());
        std::string why;
        ASSERT_TRUE(store.Save("Roof", EditedLevel().doc(), true, &why)) << why;
        EXPECT_EQ(Snapshot(dir.path())["outside.txt"], "not the game's");
        EXPECT_EQ(fs::is_symlink(planted), link);
        if (!link) {
            EXPECT_EQ(Snapshot(dir.path())["levels/Roof.json.tmp"], "not the game's");
        }
        auto level = store.Load("Roof", &why);
        ASSERT_TRUE(level) << why;
        EXPECT_TRUE(level->proven);
    }
}

// Only regular files of a level's size are read from the folder: links (to a level elsewhere
// or to /dev/zero), a FIFO, a folder, a huge file and names that are not level names are each
// left out with one log line, and the level beside them plays.
TEST(LevelStoreTest, OnlyRegularFilesOfALevelsSizeAreReadAndEachOtherIsLoggedOnce) {
    TempDir dir, elsewhere;
    LevelStore store(dir.path());
    std::string why;
    ASSERT_TRUE(store.Save("Good", EditedLevel().doc(), true, &why)) << why;
    ASSERT_TRUE(LevelStore(elsewhere.path()).Save("Far", EditedLevel().doc(), true, &why)) << why;
    const fs::path levels = dir.path() / "levels";
    const std::string longName(41, 'a');
    fs::create_symlink(elsewhere.path() / "levels/Far.json", levels / "Linked.json");
    fs::create_symlink("/dev/zero", levels / "Zero.json");
    ASSERT_EQ(::mkfifo((levels / "Pipe.json").c_str(), 0600), 0);
    fs::create_directory(levels / "Folder.json");
    std::ofstream(levels / "Huge.json") << std::string(editor::kMaxLevelFileBytes + 1, ' ');
    fs::copy_file(levels / "Good.json", levels / "With space.json");
    fs::copy_file(levels / "Good.json", levels / (longName + ".json"));

    engine::Log::Capture log;
    std::vector<std::string> playable;
    for (auto& level : store.Proven()) playable.push_back(level.name);
    EXPECT_EQ(playable, std::vector<std::string>{"Good"});
    const std::vector<std::string> leftOut = {"Linked.json",     "Zero.json", "Pipe.json",
                                              "Folder.json",     "Huge.json", "With space.json",
                                              longName + ".json"};
    const std::vector<std::string> lines = log.texts();
    for (const std::string& file : leftOut)
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) {
                                    return l.find("/levels/" + file + ": ") != std::string::npos;
                                }),
                  1)
            << file << ": " << ::testing::PrintToString(lines);
    EXPECT_EQ(log.lines().size(), 7u) << ::testing::PrintToString(log.texts());
}

// Older builds kept a level in three files (template, solutions, proof): it still loads and
// plays, and saved again it is whole in the way this build stores it.
TEST(LevelStoreTest, ALevelStoredAsThreeFilesStillLoadsAndSavesWhole) {
    TempDir dir;
    StoreAsThreeFiles(dir.path());
    LevelStore store(dir.path());
    std::string why;
    auto level = store.Load("Roof", &why);
    ASSERT_TRUE(level) << why;
    EXPECT_TRUE(level->proven);
    EXPECT_EQ(level->doc.solutions.size(), 2u);
    ASSERT_EQ(store.Proven().size(), 1u);
    ASSERT_TRUE(store.Save("Roof", level->doc, true, &why)) << why;
    auto again = store.Load("Roof", &why);
    ASSERT_TRUE(again) << why;
    EXPECT_TRUE(again->doc == level->doc && again->proven);
    EXPECT_EQ(store.Names(), std::vector<std::string>{"Roof"});
}

// Prove's scratch copy goes into a new folder of its own each time, never one already there.
TEST(LevelStoreTest, AScratchStoreIsANewPrivateFolder) {
    std::error_code ec;
    const fs::path planted =
        fs::temp_directory_path() / ("inkguard-prove-" + std::to_string(::getpid()));
    fs::create_directories(planted);
    std::ofstream(planted / "keep") << "someone's";
    std::string why;
    auto a = LevelStore::Scratch(&why);
    auto b = LevelStore::Scratch(&why);
    ASSERT_TRUE(a && b) << why;
    EXPECT_NE(a->folder(), b->folder());
    for (auto* s : {&*a, &*b}) {
        EXPECT_NE(s->folder(), planted);
        EXPECT_TRUE(fs::is_directory(s->folder()));
        EXPECT_EQ(fs::status(s->folder()).permissions() & fs::perms::all, fs::perms::owner_all);
        EXPECT_TRUE(s->Save("Roof", EditedLevel().doc(), false, &why)) << why;
    }
    EXPECT_TRUE(fs::exists(planted / "keep"));
    fs::remove_all(planted, ec);
    fs::remove_all(a->folder(), ec);
    fs::remove_all(b->folder(), ec);
}

// A name no stored level has: the safe form of the base, else the first free BASE_k, the base
// cut back to 36 characters.
TEST(LevelStoreTest, AFreeNameNeverReplacesAStoredLevel) {
    TempDir dir;
    LevelStore store(dir.path());
    const std::string longest(editor::kMaxLevelName, 'a');
    std::string why;
    for (const std::string& name : {std::string("Tower"), std::string("Tower_2"), longest})
        ASSERT_TRUE(store.Save(name, EditedLevel().doc(), false, &why)) << why;
    struct Case {
        std::string base, free;
    };
    for (const Case& c :
         {Case{"Bridge", "Bridge"}, Case{"Tower", "Tower_3"}, Case{"my tower!", "my_tower"},
          Case{"", "MyLevel"}, Case{longest, std::string(36, 'a') + "_2"}}) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(store.FreeName(c.base), c.free);
    }
}

}  // namespace
