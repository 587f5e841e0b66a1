// The size an SVG declares: its width and height in pixels, else its viewBox; anything a picture
// cannot be rasterised at is refused with the attribute and what was wrong.
#include <ostream>

#include <gtest/gtest.h>

#include "engine/render/Sprite.h"

namespace {

// A null refusal marks a row that must be read. In a refused row the width and height are never
// compared, so their 0, 0 is only filler.
struct SvgCase {
    // Becomes the suffix of the generated test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    const char* text;
    int width, height;    // when read
    const char* refusal;  // else the start of the reason
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SvgCase.
void PrintTo(const SvgCase& c, std::ostream* os) { *os << c.name; }

class SvgPixelSizeTest : public ::testing::TestWithParam<SvgCase> {};

TEST_P(SvgPixelSizeTest, ReadsOrRefuses) {
    const SvgCase& c = GetParam();
    // No row expects -1, so a call that returns true without setting both sizes still fails.
    int w = -1, h = -1;
    std::string why;
    bool read = engine::SvgPixelSize(c.text, w, h, &why);
    if (!c.refusal) {
        ASSERT_TRUE(read) << why;
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    } else {
        EXPECT_FALSE(read);
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // prefix test; rows need not spell out the whole reason.
        EXPECT_EQ(why.rfind(c.refusal, 0), 0u) << why;
    }
}

// Fractions round to the nearest pixel: width 9.5 gives 10 and height 2.4 gives 2. 16385 is the
// first whole number past the 16384 limit.
INSTANTIATE_TEST_SUITE_P(
    Sprites, SvgPixelSizeTest,
    ::testing::Values(
        SvgCase{"Pixels", R"(<svg width="256" height='128px'>)", 256, 128, nullptr},
        SvgCase{"AfterAProlog",
                "<?xml version=\"1.0\"?><!-- a -->\n<svg\nheight=\"2.4\" width=\"9.5\">", 10, 2,
                nullptr},
        SvgCase{"ViewBoxWithoutSize", R"(<svg viewBox="0,0 64 32">)", 64, 32, nullptr},
        SvgCase{"OtherUnitsUseTheViewBox", R"(<svg width="100%" height="2em" viewBox="0 0 8 4">)",
                8, 4, nullptr},
        SvgCase{"NotANumber", R"(<svg width="wide" height="2">)", 0, 0,
                "width \"wide\" is not a number of pixels"},
        SvgCase{"Huge", R"(<svg width="1e41" height="2">)", 0, 0, "width 1e41 is beyond 16384"},
        SvgCase{"JustTooBig", R"(<svg width="16385" height="2">)", 0, 0, "width 16385 is beyond"},
        SvgCase{"Zero", R"(<svg width="4" height="0">)", 0, 0, "height 0 is not a size"},
        SvgCase{"FarBelowZero", R"(<svg width="-19999999999999999" height="5">)", 0, 0,
                "width -19999999999999999 is not a size"},
        SvgCase{"NaNInTheViewBox", R"(<svg viewBox="0 0 nan 4">)", 0, 0, "viewBox width nan"},
        SvgCase{"BrokenViewBox", R"(<svg viewBox="0 0 8">)", 0, 0, "viewBox \"0 0 8\" is not"},
        SvgCase{"NoSize", R"(<svg xmlns="http://www.w3.org/2000/svg">)", 0, 0, "no width"},
        SvgCase{"NoSvg", "<html>", 0, 0, "no <svg> element"},
        SvgCase{"UnendedTag", R"(<svg width="12)", 0, 0, "the <svg> tag does not end"}),
    [](const ::testing::TestParamInfo<SvgCase>& info) { return info.param.name; });

}  // namespace
