// Renders the desktop icon at the sizes a desktop's icon theme looks for, with SDL_image (the
// same rasteriser the game draws its sprites with):
//   inkguard_icon_render ICON.svg THEME_DIR NAME SIZE...
// writes THEME_DIR/SIZExSIZE/apps/NAME.png for each SIZE; the SVG must be square.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/SvgRaster.h"

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s ICON.svg THEME_DIR NAME SIZE...\n", argv[0]);
        return 2;
    }
    const std::string svg = argv[1];
    const std::filesystem::path theme = argv[2];
    const std::string name = argv[3];
    for (int k = 4; k < argc; ++k) {
        const int px = std::atoi(argv[k]);
        if (px < 8 || px > 4096) {
            std::fprintf(stderr, "%s: not an icon size: %s\n", argv[0], argv[k]);
            return 2;
        }
        svgraster::Surface img = svgraster::LoadSized(svg, px);
        if (!img) {
            std::fprintf(stderr, "%s: %s\n", svg.c_str(), IMG_GetError());
            return 1;
        }
        if (img->w != px || img->h != px) {
            std::fprintf(stderr, "%s: rendered %dx%d for size %d; the icon must be square\n",
                         svg.c_str(), img->w, img->h, px);
            return 1;
        }
        const std::string size = std::to_string(px) + "x" + std::to_string(px);
        const std::filesystem::path dir = theme / size / "apps";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        const std::string out = (dir / (name + ".png")).string();
        if (ec || IMG_SavePNG(img.get(), out.c_str()) != 0) {
            std::fprintf(stderr, "cannot write %s: %s\n", out.c_str(),
                         ec ? ec.message().c_str() : IMG_GetError());
            return 1;
        }
    }
    return 0;
}
