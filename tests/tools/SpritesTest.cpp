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
// leans on text, references, filters or CSS simply draws wrong. Each file must keep to what it
// draws, and must come out of the game's rasteriser at its declared size with visible pixels.
TEST(Sprites, RenderWithTheGamesRasteriser) {
    const std::regex unsupported(
        "<text|<use|<image|<filter|<mask|<clipPath|<style|<pattern|class=|href=|font-");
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

}  // namespace
