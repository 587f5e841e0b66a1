#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

const fs::path kSprites = fs::path(INKGUARD_CONTENT_DIR) / "sprites";

// The sprites the game refers to by name.
const char* const kNames[] = {"hero",
                              "hero_dead",
                              "enemy",
                              "enemy_dead",
                              "bomb",
                              "bomb_exploded",
                              "thorns",
                              "bullet",
                              "saw",
                              "goal_flag",
                              "target_crate",
                              "ground",
                              "ice",
                              "wall",
                              "platform",
                              "forbidden",
                              "ball",
                              "box",
                              "background",
                              "explosion",
                              "sparkle",
                              "poof",
                              "hand",
                              "dash",
                              "btn_green",
                              "btn_blue",
                              "btn_orange",
                              "btn_red",
                              "btn_round",
                              "panel",
                              "icon_key",
                              "icon_hint",
                              "icon_skip",
                              "icon_reset",
                              "icon_home",
                              "icon_settings",
                              "icon_music_on",
                              "icon_music_off",
                              "icon_sound_on",
                              "icon_sound_off",
                              "icon_lock",
                              "icon_tick",
                              "icon_flag",
                              "icon_star",
                              "icon_close",
                              "icon_play",
                              "icon_video",
                              "icon_shop",
                              "icon_levels",
                              "icon_win",
                              "icon_lose",
                              "icon_no_internet",
                              "level_done",
                              "level_doing",
                              "logo",
                              "portal_in",
                              "portal_out",
                              "portal_hero_in",
                              "portal_hero_out",
                              "belt",
                              "gear",
                              "zone",
                              "spring",
                              "balloon_up",
                              "balloon_down",
                              "spike_ball",
                              "dispenser",
                              "hero_body",
                              "hero_eye",
                              "hero_eye_happy",
                              "hero_mouth",
                              "hero_mouth_open",
                              "hero_sprout",
                              "hero_hand",
                              "hero_foot",
                              "hero_hat",
                              "ad_card",
                              "ad_kite",
                              "ad_kite_icon",
                              "ad_balloon",
                              "ad_balloon_icon",
                              "ad_badge",
                              "ad_timer"};

// Leaves freed heap blocks of many sizes filled with `byte`, so that a rasteriser reading memory
// it never wrote sees different values from one call to the next.
void DirtyHeap(unsigned char byte) {
    std::vector<void*> blocks;
    for (size_t size = 16; size <= (size_t{1} << 20); size *= 2)
        for (int i = 0; i < 4; ++i) {
            void* p = std::malloc(size);
            if (!p) continue;
            std::memset(p, byte, size);
            blocks.push_back(p);
        }
    for (void* p : blocks) std::free(p);
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

std::string Read(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

int Attr(const std::string& svg, const char* name) {
    std::smatch m;
    if (!std::regex_search(svg, m, std::regex(std::string("<svg[^>]*\\s") + name + "=\"(\\d+)\"")))
        return -1;
    return std::stoi(m[1]);
}

TEST(Sprites, EveryNamedSpriteExists) {
    for (const char* n : kNames) {
        EXPECT_TRUE(fs::exists(kSprites / (std::string(n) + ".svg"))) << n;
    }
}

// nanosvg (inside SDL_image) ignores what it does not know rather than failing, so a sprite that
// leans on text, references, filters or CSS simply draws wrong. Dashed strokes are out too: the
// nanosvg in SDL_image 2.6 strokes a dash that runs to the end of a path from points it never
// prepared, so the picture depends on leftover heap memory (dashes are drawn as shapes instead).
// Each file must keep to what it draws, and must come out of the game's rasteriser at its
// declared size with visible pixels.
TEST(Sprites, RenderWithTheGamesRasteriser) {
    const std::regex unsupported(
        "<text|<use|<image|<filter|<mask|<clipPath|<style|<pattern|class=|href=|font-|"
        "stroke-dasharray");
    int count = 0;
    for (const auto& entry : fs::directory_iterator(kSprites)) {
        if (entry.path().extension() != ".svg") continue;
        ++count;
        const std::string file = entry.path().filename().string();
        SCOPED_TRACE(file);
        const std::string svg = Read(entry.path());
        EXPECT_FALSE(std::regex_search(svg, unsupported));
        // Bounding-box gradient coordinates need percentages in nanosvg; user space is
        // unambiguous everywhere.
        if (svg.find("Gradient") != std::string::npos) {
            EXPECT_NE(svg.find("gradientUnits=\"userSpaceOnUse\""), std::string::npos);
        }
        const int w = Attr(svg, "width"), h = Attr(svg, "height");
        ASSERT_GT(w, 0);
        ASSERT_GT(h, 0);
        EXPECT_NE(svg.find("viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) + "\""),
                  std::string::npos);

        Surface s(IMG_Load(entry.path().c_str()));
        ASSERT_TRUE(s) << IMG_GetError();
        EXPECT_EQ(s->w, w);
        EXPECT_EQ(s->h, h);
        Surface rgba(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_RGBA32, 0));
        ASSERT_TRUE(rgba) << SDL_GetError();
        ASSERT_EQ(SDL_LockSurface(rgba.get()), 0) << SDL_GetError();
        long opaque = 0;
        for (int y = 0; y < rgba->h; ++y) {
            const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x) opaque += row[4 * x + 3] > 128;
        }
        SDL_UnlockSurface(rgba.get());
        EXPECT_GT(opaque, long(w) * h / 20);
    }
    EXPECT_GE(count, int(std::size(kNames)));
}

// The game rasterises a sprite again whenever it is drawn at a new size step: every raster of a
// file must be the same picture whatever ran before it. (Under AddressSanitizer fresh heap memory
// is always filled alike, so there only the rule against dashes above guards this.)
TEST(Sprites, RasteriseTheSameEveryTime) {
    for (const auto& entry : fs::directory_iterator(kSprites)) {
        if (entry.path().extension() != ".svg") continue;
        SCOPED_TRACE(entry.path().filename().string());
        const int native = Attr(Read(entry.path()), "width");
        ASSERT_GT(native, 0);
        for (int width : {native, native * 3 / 2}) {
            SCOPED_TRACE(width);
            std::vector<std::string> pixels;
            for (unsigned char dirt : {0x00, 0xff}) {
                DirtyHeap(dirt);
                SDL_RWops* rw = SDL_RWFromFile(entry.path().c_str(), "rb");
                ASSERT_TRUE(rw) << SDL_GetError();
                Surface s(IMG_LoadSizedSVG_RW(rw, width, 0));
                SDL_RWclose(rw);
                ASSERT_TRUE(s) << IMG_GetError();
                ASSERT_EQ(SDL_LockSurface(s.get()), 0) << SDL_GetError();
                pixels.emplace_back(static_cast<const char*>(s->pixels),
                                    static_cast<size_t>(s->pitch) * static_cast<size_t>(s->h));
                SDL_UnlockSurface(s.get());
            }
            EXPECT_TRUE(pixels[0] == pixels[1])
                << "the raster changed with the heap's leftover contents";
        }
    }
}

}  // namespace
