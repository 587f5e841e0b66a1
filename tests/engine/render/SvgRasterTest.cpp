// Large SVG pictures are rasterised in bands side by side; they must come out as the whole
// picture SDL_image makes, and documents bands cannot be cut from are rasterised whole.
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/render/internal/SvgRaster.h"

namespace {

using engine::SurfacePtr;

// A paper-like picture: a gradient over everything, big translucent circles, lines on and near
// the bands' edges, small dots; `root` is the svg element's attributes.
std::string Paper(const std::string& root) {
    std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" " + root + ">\n" +
                    "<defs><linearGradient id=\"g\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" "
                    "y1=\"0\" x2=\"0\" y2=\"1920\"><stop offset=\"0\" stop-color=\"#fbf6ea\"/>"
                    "<stop offset=\"1\" stop-color=\"#5f4a2f\"/></linearGradient></defs>\n"
                    "<rect x=\"0\" y=\"0\" width=\"1080\" height=\"1920\" fill=\"url(#g)\"/>\n"
                    "<circle cx=\"160\" cy=\"300\" r=\"260\" fill=\"#ffffff\" fill-opacity=\"0.35\"/>\n"
                    "<circle cx=\"900\" cy=\"960\" r=\"320\" fill=\"#3366cc\" fill-opacity=\"0.45\"/>\n"
                    "<path d=\"M0 480 H1080 M0 960 H1080 M0 1441 H1080\" stroke=\"#c9d6e8\" "
                    "stroke-width=\"7\"/>\n";
    for (int i = 0; i < 40; ++i)
        s += "<circle cx=\"" + std::to_string(37 + i * 25) + "\" cy=\"" +
             std::to_string(53 + (i * 397) % 1900) + "\" r=\"5\" fill=\"#d9ccb0\"/>\n";
    return s + "</svg>\n";
}

SurfacePtr Whole(const std::string& text, int width) {
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    SurfacePtr s(IMG_LoadSizedSVG_RW(rw, width, 0));
    SDL_RWclose(rw);
    return s;
}

struct Difference {
    long bytes = 0;
    int most = 0;
};

Difference Compare(const SDL_Surface& a, const SDL_Surface& b) {
    Difference d;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w * a.format->BytesPerPixel; ++x) {
            int pa = static_cast<const Uint8*>(a.pixels)[y * a.pitch + x];
            int pb = static_cast<const Uint8*>(b.pixels)[y * b.pitch + x];
            if (pa != pb) {
                ++d.bytes;
                d.most = std::max(d.most, std::abs(pa - pb));
            }
        }
    return d;
}

struct Case {
    const char* name;
    std::string root;
    int width;
    bool exact;  // drawn whole, so the very same pixels
    int bands = 8;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name << " at " << c.width << " px in up to " << c.bands << " bands";
}

// SDL up, as in the game: its error text lives in storage SDL_Quit gives back.
class SdlUp : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError(); }
    void TearDown() override { SDL_Quit(); }
};

class SvgRasterTest : public SdlUp, public ::testing::WithParamInterface<Case> {};

TEST_P(SvgRasterTest, ComesOutAsTheWholePicture) {
    const Case& c = GetParam();
    const std::string doc = Paper(c.root);
    SurfacePtr whole = Whole(doc, c.width);
    ASSERT_TRUE(whole) << IMG_GetError();
    std::string why;
    SurfacePtr got = engine::RasterizeSvg(doc, c.width, c.bands, &why);
    ASSERT_TRUE(got) << why;
    ASSERT_EQ(got->w, whole->w);
    ASSERT_EQ(got->h, whole->h);
    ASSERT_EQ(got->format->format, whole->format->format);
    Difference d = Compare(*got, *whole);
    if (c.exact) {
        EXPECT_EQ(d.bytes, 0);
    } else {
        // Edges smoothed a hair differently in a band; nothing to see.
        EXPECT_LE(d.most, 2) << d.bytes << " bytes differ";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Documents, SvgRasterTest,
    ::testing::Values(
        Case{"Banded", "width=\"1080\" height=\"1920\" viewBox=\"0 0 1080 1920\"", 540, false},
        Case{"BandedAtAnUnevenScale", "width=\"1080px\" height=\"1920px\" viewBox=\"0 0 1080 1920\"",
             601, false},
        Case{"ViewBoxBeforeTheSizeWithCommasAndAnOffset",
             "viewBox=\"-40,100,2160,3840\" width=\"1080\" height=\"1920\"", 700, false},
        Case{"FourBands", "width=\"1080\" height=\"1920\" viewBox=\"0 0 1080 1920\"", 540, false, 4},
        Case{"OneBandIsTheWholePicture", "width=\"1080\" height=\"1920\" viewBox=\"0 0 1080 1920\"",
             540, true, 1},
        Case{"SmallDrawnWhole", "width=\"1080\" height=\"1920\" viewBox=\"0 0 1080 1920\"", 200, true},
        Case{"ViewBoxOfAnotherShape", "width=\"1080\" height=\"1920\" viewBox=\"0 0 1080 1080\"", 540,
             true},
        Case{"KeptAspect",
             "width=\"1080\" height=\"1920\" viewBox=\"0 0 1080 1920\" preserveAspectRatio=\"xMinYMin\"",
             540, true},
        Case{"OtherUnits", "width=\"100mm\" height=\"177.7mm\" viewBox=\"0 0 1080 1920\"", 540, true},
        Case{"NoViewBox", "width=\"1080\" height=\"1920\"", 540, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The game's own large pictures, banded at the sizes a big window draws them: the same to the
// eye. (The rasteriser's slanted strokes are smoothed a little differently in a band, so a few
// edge pixels may differ more than the rest.)
class SvgRasterSpriteTest : public SdlUp,
                            public ::testing::WithParamInterface<std::pair<const char*, int>> {};

TEST_P(SvgRasterSpriteTest, LooksTheSame) {
    const auto& [name, width] = GetParam();
    std::ifstream in(std::string(INKGUARD_CONTENT_DIR) + "/sprites/" + name + ".svg");
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_FALSE(text.str().empty()) << name;
    SurfacePtr whole = Whole(text.str(), width);
    std::string why;
    SurfacePtr got = engine::RasterizeSvg(text.str(), width, 8, &why);
    ASSERT_TRUE(whole && got) << why;
    ASSERT_EQ(got->w, whole->w);
    ASSERT_EQ(got->h, whole->h);
    long far = 0;
    for (int y = 0; y < got->h; ++y)
        for (int x = 0; x < got->w * 4; ++x)
            if (std::abs(static_cast<const Uint8*>(got->pixels)[y * got->pitch + x] -
                         static_cast<const Uint8*>(whole->pixels)[y * whole->pitch + x]) > 32)
                ++far;
    EXPECT_LT(far, static_cast<long>(got->w) * got->h / 5000) << name;
}

INSTANTIATE_TEST_SUITE_P(Sprites, SvgRasterSpriteTest,
                         ::testing::Values(std::pair{"background", 540}, std::pair{"background", 1080},
                                           std::pair{"logo", 900}));

using SvgRasterBrokenTest = SdlUp;

TEST_F(SvgRasterBrokenTest, WhatIsNoPictureSaysWhy) {
    std::string why;
    EXPECT_FALSE(engine::RasterizeSvg("<html>not a picture</html>", 540, 4, &why));
    EXPECT_FALSE(why.empty());
}

}  // namespace
