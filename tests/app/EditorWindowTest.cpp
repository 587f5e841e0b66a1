// What `inkguard edit` opens: a copy of a shipped level with its solutions and texts, under a
// name no stored level has, or a stored level under its own name.
#include <gtest/gtest.h>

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

}  // namespace
