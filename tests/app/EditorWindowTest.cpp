// What `inkguard edit` opens: a copy of a shipped level with its solutions and texts, under a
// name no stored level has, or a stored level under its own name.
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/EditorWindow.h"
#include "editor/LevelStore.h"
#include "tests/engine/platform/TestSupport.h"

namespace {

TEST(EditorStartTest, ACopyOfAShippedLevelCarriesItsSolutionsAndTextsUnderAFreeName) {
    TempDir dir;
    EditorStart start;
    std::string why;
    ASSERT_TRUE(LoadEditorStart({3, "", ""}, dir.path(), start, &why)) << why;
    EXPECT_EQ(start.name, "Level_3_copy");
    EXPECT_TRUE(start.doc.Validate(start.name, &why)) << why;
    ASSERT_EQ(start.doc.solutions.size(), 2u);
    EXPECT_GT(start.doc.solutions[0].size(), 2u);
    EXPECT_FALSE(start.doc.settings().question.empty());

    // Stored once, the next copy takes another name; the stored one opens as it was saved.
    ASSERT_TRUE(editor::LevelStore(dir.path()).Save(start.name, start.doc, false, &why)) << why;
    EditorStart again;
    ASSERT_TRUE(LoadEditorStart({3, "", ""}, dir.path(), again, &why)) << why;
    EXPECT_EQ(again.name, "Level_3_copy_2");
    EditorStart stored;
    ASSERT_TRUE(LoadEditorStart({0, "", "Level_3_copy"}, dir.path(), stored, &why)) << why;
    EXPECT_EQ(stored.name, "Level_3_copy");
    EXPECT_TRUE(stored.doc == start.doc);

    EXPECT_FALSE(LoadEditorStart({99, "", ""}, dir.path(), again, &why));
    EXPECT_NE(why.find("there is no level 99"), std::string::npos) << why;
}

// `edit --file` refuses what is not a shared level with the reason, as import does.
TEST(EditorStartTest, AFileThatIsNotASharedLevelIsRefusedWithItsReason) {
    TempDir dir;
    std::ifstream in(std::string(INKGUARD_TEST_FIXTURES) + "/editor/shared.json");
    nlohmann::json shared = nlohmann::json::parse(in);
    auto& components = shared["template"]["components"];
    components.insert(components.begin(), nlohmann::json::object({{"type", 5}}));
    const std::string typed = (dir.path() / "typed.json").string();
    std::ofstream(typed) << shared.dump();
    struct Case {
        std::string file, message;
    };
    for (const Case& c :
         {Case{typed, "typed.json: at /template/components/0/type: expected a string, got 5"},
          Case{"/dev/zero", "/dev/zero: is not a regular file"},
          Case{dir.path().string(), dir.path().string() + ": is a folder"}}) {
        SCOPED_TRACE(c.file);
        EditorStart start;
        std::string why;
        EXPECT_FALSE(LoadEditorStart({0, c.file, ""}, dir.path() / "data", start, &why));
        EXPECT_EQ(why, c.message);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "data"));
}

}  // namespace
