#pragma once
// The game's desktop window: an SDL window and renderer, its event pump and its frame pacing.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/FrameRate.h"
#include "engine/core/Input.h"
#include "engine/core/Math.h"
#include "engine/render/SdlHandles.h"

namespace engine {

class PreparedFrame;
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

/// A rectangle of the desktop in screen points, origin top-left.
struct ScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
};

/// What the window manager adds around a window (title bar, borders), in screen points.
struct WindowFrame {
    int top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const WindowFrame&) const = default;
};

/// Where a window goes: its top-left corner inside the frame, and its size.
struct WindowPlace {
    int x = 0, y = 0;
    WindowSize size;
};

/// A resizable, high-DPI aware window with a renderer, opened no larger than the display's
/// usable area (without its panels and docks), the window manager's frame included: a bigger
/// asked size is scaled down, keeping its shape. The mouse's left button and the first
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
    /// Where a window of `size`, wrapped in `frame`, goes once the frame is known: nowhere else
    /// (nullopt) when window and frame fit in `area` or the area is empty; else the largest size
    /// of the shape `asked` that fits with its frame, centred in the area frame and all.
    static std::optional<WindowPlace> FitFramed(WindowSize size, WindowSize asked, ScreenArea area,
                                                WindowFrame frame);
    /// Takes in what was made for its first frame; before it draws.
    void Adopt(std::unique_ptr<PreparedFrame> prepared);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Handles pending events: the pointer becomes scene.input()'s raw pointer (pixels, origin
    /// bottom-left) and the drawable size its screen size.
    void PumpEvents(Scene& scene);
    /// Draws the scene and shows it, unless it looks just as it did: returns whether it did.
    bool Present(Scene& scene);
    /// Draws the scene without showing it, rasterising at most `newSprites` of the sprites not
    /// drawn before (negative: all); returns how many it left for a later draw. Start-up
    /// spreads its work over several frames with it.
    int DrawPartly(Scene& scene, int newSprites);
    /// Makes what the next frame draws (at most `newSprites` new rasters) without drawing;
    /// returns how many sprites it left for later.
    int PrepareDraw(Scene& scene, int newSprites);
    /// Shows what was drawn since the last present, without drawing or pacing.
    void ShowDrawn();
    /// One frame: events, scene.Frame with the real time since the last frame (at most
    /// 0.25 s, so a stall does not replay as one huge step), Present, then a sleep until the
    /// next frame is due (the scene's targetFrameRate, else the options' frameRate) that
    /// takes in input as it arrives. Once nothing has been drawn and no input has come for
    /// half a second, the window idles: it wakes for kIdleFrames frames at a time and runs them
    /// in one go (each with its share of the time), drawing once; input or a change to the
    /// picture ends it. In the browser the page's animation frames call it, and it does not
    /// wait.
    void Step(Scene& scene);
    static constexpr int kIdleFrames = 6;        // a tenth of a second at 60 frames a second
    static constexpr int kQuietBeforeIdle = 30;  // frames
    /// Steps until a quit request.
    void Run(Scene& scene);

    bool quitRequested() const;
    void RequestQuit() { quit_ = true; }
    /// Takes back a close request (the window's close button, SDL_QUIT) that the program
    /// answers with a question instead; a stop signal (SIGINT, SIGTERM) stays requested.
    void CancelQuit() { quit_ = false; }
    /// Runs once, right after the first frame is shown.
    void setOnFirstPresent(std::function<void()> hook) { onFirstPresent_ = std::move(hook); }
    /// The window's title bar.
    void SetTitle(const std::string& title);
    /// The name of SDL's renderer drawing the window ("software", "opengl", ...).
    const std::string& rendererName() const { return rendererName_; }

    /// The drawable size in pixels.
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    bool vsync() const { return vsync_; }
    /// Whether the window fills the desktop; F11 switches it (the key reaches no scene).
    bool fullscreen() const;
    void SetFullscreen(bool on);
    SDL_Window* sdlWindow() const { return window_.get(); }

private:
    enum class Owner { None, Mouse, Finger };
    explicit Window(const WindowOptions& options);
    void UpdateSize();
    /// Once the window manager has told the frame's size (some time after the window is
    /// mapped), makes window and frame fit the usable area.
    void FitFrame();
    /// Takes in pending events without handing them to a scene.
    void PollEvents();
    void WaitForNextFrame(Scene& scene);
    int FrameRate(Scene& scene) const;
    Vec2 FromWindowPoints(int x, int y) const;
    void Press(Owner owner, Vec2 at);
    void Release(Vec2 at);

    WindowOptions options_;
    WindowSize asked_;
    // Pumps left in which a frame not yet told may still be fitted (0: done, or fullscreen).
    int framePumpsLeft_ = 0;
    static constexpr int kFramePumps = 120;  // two seconds of frames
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
    // Keys and text taken in since the last pump (also while waiting for a frame).
    std::vector<KeyPress> keys_;
    std::string text_;
    float wheel_ = 0;  // notches, away from the user positive
    bool releasePending_ = false;
    Vec2 position_{};
    uint64_t lastFrame_ = 0;
    uint64_t nextFrame_ = 0;  // performance counter when the next frame is due
    bool idle_ = false;
    bool eventsSeen_ = false;  // since the step began
    int quietFrames_ = 0;      // frames in a row with nothing drawn and no input
    std::string rendererName_;
    std::function<void()> onFirstPresent_;
};

}  // namespace engine
