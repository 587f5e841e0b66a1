// Levels of one's own on disk: an edited level saves and loads as the same level, and only a
// proof of exactly what is stored makes a level playable.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "editor/LevelEditor.h"
#include "editor/LevelStore.h"
#include "tests/engine/platform/TestSupport.h"

namespace {

using editor::LevelEditor;
using editor::LevelStore;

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

    // The template changed behind the proof's back: a draft again.
    {
        std::ofstream f(dir.path() / "levels" / "mine.solutions.json");
        f << R"({"solutions": [{"space": "world", "points": [[0, 0]]}]})";
    }
    EXPECT_TRUE(store.Proven().empty());

    // Saved again as a draft: the old proof is gone.
    ASSERT_TRUE(store.Save("mine", e.doc(), true, &why));
    ASSERT_TRUE(store.Save("mine", e.doc(), false, &why));
    EXPECT_TRUE(store.Proven().empty());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "levels" / "mine.proof.json"));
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

// A name no stored level has: the safe form of the base, else the first free BASE_k, cut back
// so that it still fits the longest name.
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
          Case{"", "MyLevel"}, Case{longest, std::string(editor::kMaxLevelName - 2, 'a') + "_2"}}) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(store.FreeName(c.base), c.free);
    }
}

}  // namespace
