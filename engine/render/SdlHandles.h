#pragma once
// Owning handles for SDL resources: each frees its resource once, and none can be copied.
#include <memory>

#include <SDL.h>
#include <SDL_ttf.h>

namespace engine {

namespace detail {
struct SdlDeleter {
    void operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
    void operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
    void operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
    void operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
    void operator()(TTF_Font* p) const { TTF_CloseFont(p); }
};
}  // namespace detail

using WindowPtr = std::unique_ptr<SDL_Window, detail::SdlDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, detail::SdlDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, detail::SdlDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, detail::SdlDeleter>;
using FontPtr = std::unique_ptr<TTF_Font, detail::SdlDeleter>;

/// Holds SDL subsystems (SDL_INIT_VIDEO, SDL_INIT_AUDIO...) initialised while it lives. SDL
/// counts the requests, so several holders may overlap.
class SdlSubsystem {
public:
    /// Check ok() afterwards; SDL_GetError() says why it failed.
    explicit SdlSubsystem(Uint32 flags) : flags_(flags), ok_(SDL_InitSubSystem(flags) == 0) {}
    ~SdlSubsystem() {
        if (ok_) SDL_QuitSubSystem(flags_);
    }
    SdlSubsystem(const SdlSubsystem&) = delete;
    SdlSubsystem& operator=(const SdlSubsystem&) = delete;
    bool ok() const { return ok_; }

private:
    Uint32 flags_;
    bool ok_;
};

/// Holds SDL_ttf initialised while it lives (SDL_ttf counts TTF_Init calls too).
class TtfLibrary {
public:
    TtfLibrary() : ok_(TTF_Init() == 0) {}
    ~TtfLibrary() {
        if (ok_) TTF_Quit();
    }
    TtfLibrary(const TtfLibrary&) = delete;
    TtfLibrary& operator=(const TtfLibrary&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_;
};

}  // namespace engine
