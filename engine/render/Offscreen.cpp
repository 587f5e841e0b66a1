/*
 * Draws scenes into a surface in memory through SDL's software renderer, then saves, encodes or
 * samples the result. Create builds a chain in which the surface is drawn on by the SDL renderer,
 * which in turn is driven by the Renderer. Render passes through RenderPartly, which lends the
 * scene the picture's size while it draws and then flushes. The surface and the Renderer live on
 * between calls, so a later Render may redraw only what changed.
 */
#include "engine/render/Offscreen.h"

#include <SDL_image.h>

#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/render/PreparedFrame.h"
#include "engine/render/internal/Renderer.h"

namespace engine {

std::unique_ptr<Offscreen> Offscreen::Create(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error("offscreen: a picture needs a positive size, got " + std::to_string(width) +
                   "x" + std::to_string(height));
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<Offscreen> o(new Offscreen());
    o->surface_.reset(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!o->surface_) {
        Log::Error(std::string("offscreen: SDL_CreateRGBSurfaceWithFormat failed: ") +
                   SDL_GetError());
        return nullptr;
    }
    o->sdl_.reset(SDL_CreateSoftwareRenderer(o->surface_.get()));
    if (!o->sdl_) {
        Log::Error(std::string("offscreen: SDL_CreateSoftwareRenderer failed: ") + SDL_GetError());
        return nullptr;
    }
    o->renderer_ = std::make_unique<Renderer>(o->sdl_.get());
    o->renderer_->setRetainsFrame(true);  // a surface keeps its pixels
    return o;
}

// The renderer's textures belong to the SDL renderer: release them first.
Offscreen::~Offscreen() { renderer_.reset(); }

int Offscreen::width() const { return surface_->w; }
int Offscreen::height() const { return surface_->h; }

void Offscreen::Invalidate() { renderer_->Invalidate(); }

int Offscreen::lastRasters() const { return renderer_->lastFrame().rasters; }
int Offscreen::lastFromStill() const { return renderer_->lastFrame().still; }

double Offscreen::lastRedrawnShare() const {
    // A 200 x 100 picture with 5000 pixels redrawn gives 0.25.
    double all = static_cast<double>(surface_->w) * static_cast<double>(surface_->h);
    return all > 0 ? static_cast<double>(renderer_->lastFrame().pixels) / all : 0;
}

// With -1 no sprite is left out, so a negative result can only come from a failed flush.
bool Offscreen::Render(Scene& scene) { return RenderPartly(scene, -1) >= 0; }

int Offscreen::RenderPartly(Scene& scene, int newSprites) {
    Input& in = scene.input();
    int w = in.screenWidth, h = in.screenHeight;
    // Cameras and the renderer's scaling read the screen size from the scene's input. It must hold
    // the picture's size until drawing ends, and the caller's values are put back before any
    // return.
    in.screenWidth = surface_->w;
    in.screenHeight = surface_->h;
    renderer_->setRasterBudget(newSprites);
    // Draw also returns false when the picture has not changed, so its result is not taken as a
    // failure.
    renderer_->Draw(scene);
    // Lifts the limit again, so that it applies to this one drawing only.
    renderer_->setRasterBudget(-1);
    in.screenWidth = w;
    in.screenHeight = h;
    // Drawing is batched: the surface holds the picture only once the batch is flushed.
    if (SDL_RenderFlush(sdl_.get()) != 0) {
        Log::Error(std::string("offscreen: SDL_RenderFlush failed: ") + SDL_GetError());
        return -1;
    }
    return renderer_->deferredRasters();
}

int Offscreen::Prepare(Scene& scene, int newSprites) {
    Input& in = scene.input();
    int w = in.screenWidth, h = in.screenHeight;
    in.screenWidth = surface_->w;
    in.screenHeight = surface_->h;
    // Takes the limit as an argument, leaving the budget for drawing alone. Textures are made and
    // cached here, but the surface is not touched.
    int left = renderer_->Prepare(scene, newSprites);
    in.screenWidth = w;
    in.screenHeight = h;
    return left;
}

void Offscreen::Adopt(std::unique_ptr<PreparedFrame> prepared) {
    // HandTo puts another Renderer in place of this one, which is why renderer_ goes in by
    // reference.
    if (prepared) prepared->HandTo(renderer_, sdl_.get());
}

size_t Offscreen::cachedPictures() const { return renderer_->cachedTextureCount(); }

bool Offscreen::SavePng(const std::string& path) const {
    if (IMG_SavePNG(surface_.get(), path.c_str()) != 0) {
        Log::Error("offscreen: cannot write " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

// Gives SDL_image a hand-made stream whose callbacks reach the local string through data1. The
// string must outlive the stream, and it does because the stream is closed before this returns.
std::string Offscreen::EncodePng() const {
    std::string bytes;
    SDL_RWops* out = SDL_AllocRW();
    if (!out) {
        Log::Error(std::string("offscreen: SDL_AllocRW failed: ") + SDL_GetError());
        return bytes;
    }
    // A stream that appends what is written to `bytes`.
    out->hidden.unknown.data1 = &bytes;
    out->size = [](SDL_RWops*) -> Sint64 { return -1; };
    // The stream can only grow, so any seek ignores its target and reports the end; asking for the
    // current position therefore gives the bytes written so far.
    out->seek = [](SDL_RWops* rw, Sint64, int) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
    };
    out->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    out->write = [](SDL_RWops* rw, const void* data, size_t size, size_t n) -> size_t {
        static_cast<std::string*>(rw->hidden.unknown.data1)
            ->append(static_cast<const char*>(data), size * n);
        // SDL expects the number of items written, not bytes; a smaller number would mean a failed
        // write.
        return n;
    };
    out->close = [](SDL_RWops* rw) -> int {
        SDL_FreeRW(rw);
        return 0;
    };
    // The final 1 has SDL_image close the stream, which frees `out` through the close callback, so
    // it must not be freed again here.
    if (IMG_SavePNG_RW(surface_.get(), out, 1) != 0) {
        Log::Error(std::string("offscreen: cannot encode a PNG picture: ") + IMG_GetError());
        // Drops a partly written picture, so that an empty result marks failure.
        bytes.clear();
    }
    return bytes;
}

Color Offscreen::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 0};
    // Surface rows run from the top while y counts from the bottom: in a picture 100 high, y = 0
    // is row 99.
    int row = surface_->h - 1 - y;
    bool locked = SDL_MUSTLOCK(surface_.get());
    if (locked && SDL_LockSurface(surface_.get()) != 0) {
        Log::Error(std::string("offscreen: SDL_LockSurface failed: ") + SDL_GetError());
        return {0, 0, 0, 0};
    }
    // The pitch is in bytes, so the row is found with a byte pointer before the cast. Reading
    // whole Uint32 pixels relies on the 32-bit format chosen in Create.
    const auto* p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) +
                                                    row * surface_->pitch);
    Uint8 r, g, b, a;
    SDL_GetRGBA(p[x], surface_->format, &r, &g, &b, &a);
    if (locked) SDL_UnlockSurface(surface_.get());
    return Color::Bytes(r, g, b, a);
}

bool Offscreen::RenderToPng(Scene& scene, int width, int height, const std::string& path) {
    auto picture = Create(width, height);
    return picture && picture->Render(scene) && picture->SavePng(path);
}

}  // namespace engine
