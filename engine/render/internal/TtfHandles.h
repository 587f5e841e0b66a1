#pragma once
// SDL_ttf's library and font handles, for the renderer's sources only.
#include <memory>
#include <mutex>

#include <SDL_ttf.h>

namespace engine {

namespace detail {
struct TtfFontDeleter {
    void operator()(TTF_Font* p) const { TTF_CloseFont(p); }
};
}  // namespace detail

using FontPtr = std::unique_ptr<TTF_Font, detail::TtfFontDeleter>;

/// Holds SDL_ttf initialised while it lives (SDL_ttf counts TTF_Init calls too). Libraries
/// may come and go on several threads at once: SDL_ttf's count is not safe for that on its own.
class TtfLibrary {
public:
    TtfLibrary() {
        std::lock_guard<std::mutex> hold(Lock());
        ok_ = TTF_Init() == 0;
    }
    ~TtfLibrary() {
        std::lock_guard<std::mutex> hold(Lock());
        if (ok_) TTF_Quit();
    }
    TtfLibrary(const TtfLibrary&) = delete;
    TtfLibrary& operator=(const TtfLibrary&) = delete;
    bool ok() const { return ok_; }

private:
    static std::mutex& Lock() {
        static std::mutex lock;
        return lock;
    }
    bool ok_ = false;
};

}  // namespace engine
