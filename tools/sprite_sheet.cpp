// Artist's check: rasterises SVG sprites with SDL_image (the same rasteriser the game uses) at a
// chosen size and lays them out on one contact sheet, each cell on a checkerboard so that
// transparency shows, with the file name under it.
//   inkguard_sprite_sheet OUT.png CELL_PX FILE.svg...
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "tools/SvgRaster.h"

namespace {

using svgraster::LoadSized;
using svgraster::Surface;

// Lets a Font close itself on each return path; unique_ptr skips the deleter when it holds null,
// so a font that failed to open needs no special case.
struct FontDeleter {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using Font = std::unique_ptr<TTF_Font, FontDeleter>;

// Keeps SDL_ttf initialised for the scope.
class TtfScope {
public:
    // The result is remembered so that TTF_Quit runs only to match a TTF_Init that succeeded.
    TtfScope() : ok_(TTF_Init() == 0) {}
    ~TtfScope() {
        if (ok_) TTF_Quit();
    }
    // A copy would call TTF_Quit a second time for a single TTF_Init.
    TtfScope(const TtfScope&) = delete;
    TtfScope& operator=(const TtfScope&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUT.png CELL_PX FILE.svg...\n", argv[0]);
        return 2;
    }
    // atoi gives 0 for text that is not a number, so such an argument ends up as the 16 px
    // minimum.
    const int cell = std::max(16, std::atoi(argv[2]));
    const int count = argc - 3;
    // As many columns as fit in about 1600 px, but no more than there are files: a 64 px cell
    // gives 1600 / 72 = 22. A cell wider than 1592 px would give 0, hence the floor of 1, which
    // also keeps the division below valid.
    const int cols = std::min(count, std::max(1, 1600 / (cell + 8)));
    // Rounds up so that a part-filled last row gets its space: 23 files in 22 columns give 44 / 22
    // = 2 rows.
    const int rows = (count + cols - 1) / cols;
    const int label = 18;
    const int pitchX = cell + 8, pitchY = cell + 8 + label;

    Surface sheet(SDL_CreateRGBSurfaceWithFormat(0, cols * pitchX, rows * pitchY, 32,
                                                 SDL_PIXELFORMAT_RGBA32));
    if (!sheet) {
        std::fprintf(stderr, "cannot create the sheet: %s\n", SDL_GetError());
        return 1;
    }
    if (SDL_FillRect(sheet.get(), nullptr, SDL_MapRGB(sheet->format, 90, 90, 96)) != 0) {
        std::fprintf(stderr, "cannot fill the sheet: %s\n", SDL_GetError());
        return 1;
    }
    // Must be declared before the font: locals are destroyed in reverse order, so the font is
    // closed before TTF_Quit runs.
    TtfScope ttf;
    // Labels are optional. Without SDL_ttf or this font file the sheet is still drawn, just
    // without names, and the exit code is unaffected.
    Font font(ttf.ok() ? TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 11)
                       : nullptr);

    // A sprite that fails is counted and passed over, so one bad file does not cost the rest of
    // the sheet.
    int failures = 0;
    for (int k = 0; k < count; ++k) {
        const std::string path = argv[3 + k];
        // The 4 px offset is half of the 8 px added to the pitch, which centres the gap between
        // neighbouring cells.
        const int x0 = (k % cols) * pitchX + 4, y0 = (k / cols) * pitchY + 4;
        for (int cy = 0; cy < cell; cy += 16) {
            for (int cx = 0; cx < cell; cx += 16) {
                // Tiles at the right and bottom edges are cut to the cell: at 40 px the third tile
                // starts at 32 and is 8 wide.
                SDL_Rect r{x0 + cx, y0 + cy, std::min(16, cell - cx), std::min(16, cell - cy)};
                // Both offsets are multiples of 16, so this is the parity of tile column plus row:
                // (16, 32) gives 3, a dark tile.
                const bool dark = ((cx + cy) / 16) % 2;
                if (SDL_FillRect(sheet.get(), &r,
                                 dark ? SDL_MapRGB(sheet->format, 200, 200, 205)
                                      : SDL_MapRGB(sheet->format, 235, 235, 240)) != 0) {
                    std::fprintf(stderr, "cannot fill: %s\n", SDL_GetError());
                    return 1;
                }
            }
        }
        Surface img = LoadSized(path, cell);
        if (!img) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), IMG_GetError());
            ++failures;
            continue;
        }
        // The aspect ratio is kept, so a sprite that is not square is centred: 64x32 in a 64 px
        // cell starts 16 px down.
        SDL_Rect dst{x0 + (cell - img->w) / 2, y0 + (cell - img->h) / 2, img->w, img->h};
        if (SDL_BlitSurface(img.get(), nullptr, sheet.get(), &dst) != 0) {
            std::fprintf(stderr, "%s: blit failed: %s\n", path.c_str(), SDL_GetError());
            ++failures;
        }
        if (font) {
            const std::string name = std::filesystem::path(path).stem().string();
            Surface text(TTF_RenderUTF8_Blended(font.get(), name.c_str(), {255, 255, 255, 255}));
            if (text) {
                SDL_Rect at{x0, y0 + cell + 2, text->w, text->h};
                if (SDL_BlitSurface(text.get(), nullptr, sheet.get(), &at) != 0) ++failures;
            }
        }
    }
    if (IMG_SavePNG(sheet.get(), argv[1]) != 0) {
        std::fprintf(stderr, "cannot write %s: %s\n", argv[1], IMG_GetError());
        return 1;
    }
    // The sheet has been saved by now even if some sprites failed; the exit code still reports
    // them.
    return failures ? 1 : 0;
}
