#pragma once
// SDL_ttf's library and font handles, for the renderer's sources only.
#include <memory>

#include <SDL_ttf.h>

namespace engine {

namespace detail {
struct TtfFontDeleter {
    void operator()(TTF_Font* p) const { TTF_CloseFont(p); }
};
}  // namespace detail

using FontPtr = std::unique_ptr<TTF_Font, detail::TtfFontDeleter>;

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
