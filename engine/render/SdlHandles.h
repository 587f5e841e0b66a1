#pragma once
// Owning handles for SDL resources: each frees its resource once, and none can be copied. The
// SDL types are only declared here; code that makes or reads them includes SDL itself.
#include <memory>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

namespace detail {
struct SdlDeleter {
    void operator()(SDL_Window* p) const;
    void operator()(SDL_Renderer* p) const;
    void operator()(SDL_Texture* p) const;
    void operator()(SDL_Surface* p) const;
};
}  // namespace detail

using WindowPtr = std::unique_ptr<SDL_Window, detail::SdlDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, detail::SdlDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, detail::SdlDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, detail::SdlDeleter>;

}  // namespace engine
