/*
 * Checks TryParseJson against a table of texts near and past the nesting limit. A text that should
 * parse must give the same value as nlohmann's own parser; another must give no value and a reason
 * that starts with the expected words.
 */
#include <gtest/gtest.h>

#include "engine/content/ContentJson.h"

using namespace engine;

namespace {

std::string Nested(int depth, const std::string& inside = "1") {
    return std::string(static_cast<size_t>(depth), '[') + inside +
           std::string(static_cast<size_t>(depth), ']');
}

// Text is refused when an array or object opens inside kMaxJsonDepth others, and for the first
// fault in it otherwise; brackets inside strings are text.
TEST(ContentJsonTest, NestingIsCountedAsTheParserSeesIt) {
    // The escaped quote matters: a scan that took it for the end of the string would count the 304
    // brackets after it as nesting.
    const std::string brackets = R"(["[[[[{{{{ \" [[[[)" + std::string(300, '[') + R"("])";
    struct Case {
        const char* name;
        std::string text;
        const char* reason;  // empty: parses
    };
    // In the objects case 1 + 127 arrays use up the 128 levels, so the object inside them is
    // refused. In the last case the first value is 100 + 1 + 100 = 201 characters long, so the
    // fault is the bracket at column 202.
    const Case cases[] = {
        {"as deep as allowed", Nested(kMaxJsonDepth), ""},
        {"one deeper", Nested(kMaxJsonDepth + 1), "nested deeper than 128 levels"},
        {"objects count too", "[" + Nested(kMaxJsonDepth - 1, R"({"a": {}})") + "]",
         "nested deeper than 128 levels"},
        {"brackets in a string", brackets, ""},
        {"a fault before the depth", "[[ x" + Nested(200), "parse error at line 1, column 4"},
        {"the depth before a fault", Nested(200) + "x", "nested deeper than 128 levels"},
        {"closed, then deep again", Nested(100) + Nested(100), "parse error at line 1, column 202"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        std::optional<nlohmann::json> parsed = TryParseJson(c.text, &why);
        if (*c.reason == '\0') {
            ASSERT_TRUE(parsed) << why;
            EXPECT_EQ(parsed->dump(), nlohmann::json::parse(c.text).dump());
        } else {
            EXPECT_FALSE(parsed);
            EXPECT_EQ(why.rfind(c.reason, 0), 0u) << why;
        }
    }
}

}  // namespace
