#pragma once
// The game's desktop window: an SDL window and renderer, its event pump and its frame pacing.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/FrameRate.h"
#include "engine/core/Math.h"
#include "engine/render/SdlHandles.h"

namespace engine {

class Renderer;
class Scene;
class SdlSubsystem;

struct WindowOptions {
    std::string title = "Inkguard";
    int width = 540;  // window size in screen points; high-DPI screens give more pixels
    int height = 960;
    bool fullscreen = false;  // fills the desktop at its own resolution
    bool vsync = true;
    int frameRate = kFrameRate;  // frames per second without vsync (or targetFrameRate unset)
};

struct WindowSize {
    int width = 0, height = 0;
    bool operator==(const WindowSize&) const = default;
};

/// A resizable, high-DPI aware window with a renderer, opened no larger than the display's
/// usable area (without its panels and docks): a bigger asked size is scaled down, keeping its
/// shape. The mouse's left button and the first
/// finger on a touch screen are one primary pointer: whichever goes down first owns it until it
/// is released; further fingers and SDL's mouse events made up from touches are ignored. A
/// press and release within one pump reach the scene one frame apart, so no tap is lost.
/// Closing the window, SDL_QUIT, SIGINT and SIGTERM all raise the quit request.
class Window {
public:
    /// Opens the window; null (and logged) when SDL cannot.
    static std::unique_ptr<Window> Open(const WindowOptions& options = {});
    /// `wanted` if it fits in `area`; else the largest size of the same shape that does (at
    /// least 1 x 1). An empty area fits anything.
    static WindowSize FitSize(WindowSize wanted, WindowSize area);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Handles pending events: the pointer becomes scene.input()'s raw pointer (pixels, origin
    /// bottom-left) and the drawable size its screen size.
    void PumpEvents(Scene& scene);
    /// Draws the scene and shows it; without vsync waits for the frame's turn first.
    void Present(Scene& scene);
    /// Draws the scene without showing it, rasterising at most `newSprites` of the sprites not
    /// drawn before (negative: all); returns how many it left for a later draw. Start-up
    /// spreads its work over several frames with it.
    int DrawPartly(Scene& scene, int newSprites);
    /// Shows what was drawn since the last present, without drawing or pacing.
    void ShowDrawn();
    /// One frame: events, scene.Frame with the real time since the last frame (at most
    /// 0.25 s, so a stall does not replay as one huge step), then Present.
    void Step(Scene& scene);
    /// Steps until a quit request.
    void Run(Scene& scene);

    bool quitRequested() const;
    void RequestQuit() { quit_ = true; }

    /// The drawable size in pixels.
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    bool vsync() const { return vsync_; }
    SDL_Window* sdlWindow() const { return window_.get(); }
    SDL_Renderer* sdlRenderer() const { return sdl_.get(); }
    Renderer& renderer() { return *renderer_; }

private:
    enum class Owner { None, Mouse, Finger };
    explicit Window(const WindowOptions& options);
    void UpdateSize();
    Vec2 FromWindowPoints(int x, int y) const;
    void Press(Owner owner, Vec2 at);
    void Release(Vec2 at);

    WindowOptions options_;
    std::unique_ptr<SdlSubsystem> video_;
    WindowPtr window_;
    RendererPtr sdl_;
    std::unique_ptr<Renderer> renderer_;
    bool vsync_ = false;
    bool quit_ = false;
    int pixelWidth_ = 0, pixelHeight_ = 0;
    Owner owner_ = Owner::None;
    int64_t finger_ = 0;  // SDL_FingerID
    bool down_ = false;
    bool pressedThisPump_ = false;
    bool textInput_ = true;  // SDL starts with text input on
    bool releasePending_ = false;
    Vec2 position_{};
    uint64_t lastFrame_ = 0;
    uint64_t lastPresent_ = 0;
};

}  // namespace engine
