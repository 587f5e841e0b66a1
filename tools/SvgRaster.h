#pragma once
// An SVG file rasterised by SDL_image (nanosvg), the rasteriser the game draws its sprites with;
// shared by the build-time tools.
#include <memory>
#include <string>

#include <SDL.h>
#include <SDL_image.h>

namespace svgraster {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

/// The SVG at `path` scaled to fit px x px (aspect kept); null on failure (see IMG_GetError()).
inline Surface LoadSized(const std::string& path, int px) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return nullptr;
    Surface s(IMG_LoadSizedSVG_RW(rw, px, px));
    SDL_RWclose(rw);
    return s;
}

}  // namespace svgraster
