/*
 * Checks which texts TextDefine returns from ui_text_data.json, including for values that are not
 * strings, for unknown keys and for the empty key. The fixture points the content directory at a
 * temporary folder, and each test writes its own file there before asking for texts. What was
 * loaded is kept, so the fixture resets it before and after each test.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "engine/content/Resources.h"
#include "flow/TextDefine.h"

namespace {

class TextDefineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir_ = std::filesystem::temp_directory_path() /
               ("inkguard-text-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        saved_ = engine::Resources::contentDir();
        engine::Resources::setContentDir(dir_);
        TextDefine::ResetForTesting();
    }
    void TearDown() override {
        engine::Resources::setContentDir(saved_);
        TextDefine::ResetForTesting();
        std::filesystem::remove_all(dir_);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next lookup.
    void Write(const std::string& text) { std::ofstream(dir_ / "ui_text_data.json") << text; }
    std::filesystem::path dir_, saved_;
};

TEST_F(TextDefineTest, TextsShowAsWrittenOtherValuesInTheirJsonForm) {
    Write(R"({"1": {"ques_text": "Say \"hi\"", "win_text": "Two\nlines"},
              "2": {"ques_text": 42, "win_text": true},
              "3": {"ques_text": "tab\there \u0001 caf\u00e9 back\\slash", "win_text": null}})");
    EXPECT_EQ(TextDefine::GetTextQuestion("1"), "Say \"hi\"");
    EXPECT_EQ(TextDefine::GetTextWin("1"), "Two\nlines");
    EXPECT_EQ(TextDefine::GetTextQuestion("2"), "42");
    EXPECT_EQ(TextDefine::GetTextWin("2"), "true");
    EXPECT_EQ(TextDefine::GetTextQuestion("3"), "tab\there \x01 caf\xC3\xA9 back\\slash");
    // A stored null and an unknown key both give the text "null", so a caller cannot tell them
    // apart.
    EXPECT_EQ(TextDefine::GetTextWin("3"), "null");
    EXPECT_EQ(TextDefine::GetTextQuestion("9"), "null");
    EXPECT_EQ(TextDefine::GetTextWin("9"), "null");
}

TEST_F(TextDefineTest, EmptyKeyLoadsNothingAndResourceIsReadOnce) {
    EXPECT_EQ(TextDefine::GetTextQuestion(""), "");
    Write(R"({"1": {"ques_text": "first"}})");  // written after the empty-key call: still loads
    EXPECT_EQ(TextDefine::GetTextQuestion("1"), "first");
    Write(R"({"1": {"ques_text": "second"}})");
    EXPECT_EQ(TextDefine::GetTextQuestion("1"), "first");
}

}  // namespace
