#include "engine/render/Window.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include <SDL.h>

#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/platform/SdlSubsystem.h"
#include "engine/render/PreparedFrame.h"
#include "engine/render/internal/Renderer.h"

namespace engine {

namespace {

volatile std::sig_atomic_t g_stopSignal = 0;
struct sigaction g_oldInt {
}, g_oldTerm{};
int g_windows = 0;

void OnStopSignal(int) { g_stopSignal = 1; }

// SDL's own handlers are switched off (hint) so that ours decide, and restored with the last
// window.
void InstallSignalHandlers() {
    if (g_windows++ > 0) return;
    g_stopSignal = 0;
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    if (sigaction(SIGINT, &sa, &g_oldInt) != 0 || sigaction(SIGTERM, &sa, &g_oldTerm) != 0)
        Log::Error("window: cannot install the SIGINT/SIGTERM handlers");
}

void RestoreSignalHandlers() {
    if (--g_windows > 0) return;
    sigaction(SIGINT, &g_oldInt, nullptr);
    sigaction(SIGTERM, &g_oldTerm, nullptr);
}

// Without a GPU an "accelerated" renderer is OpenGL drawn by the CPU (Mesa's llvmpipe, a thread
// per core and some 100 MiB of code), far dearer for a 2D game than SDL's own software renderer
// drawing straight into the window. On Linux a GPU shows as a DRM render node.
bool HasGpu() {
#ifdef __linux__
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
#else
    return true;
#endif
}

}  // namespace

WindowSize Window::FitSize(WindowSize wanted, WindowSize area) {
    wanted = {std::max(1, wanted.width), std::max(1, wanted.height)};
    if (area.width <= 0 || area.height <= 0) return wanted;
    if (wanted.width <= area.width && wanted.height <= area.height) return wanted;
    double scale = std::min(static_cast<double>(area.width) / wanted.width,
                            static_cast<double>(area.height) / wanted.height);
    // Rounded down, so that the shape's long side lands exactly on the area's edge.
    return {std::max(1, static_cast<int>(wanted.width * scale + 1e-6)),
            std::max(1, static_cast<int>(wanted.height * scale + 1e-6))};
}

std::optional<WindowPlace> Window::FitFramed(WindowSize size, WindowSize asked, ScreenArea area,
                                             WindowFrame frame) {
    if (area.width <= 0 || area.height <= 0) return std::nullopt;
    const int room = area.width - frame.left - frame.right;
    const int headroom = area.height - frame.top - frame.bottom;
    if (size.width <= room && size.height <= headroom) return std::nullopt;
    WindowPlace place;
    place.size = FitSize(asked, {std::max(1, room), std::max(1, headroom)});
    place.x = area.x + frame.left + (room - place.size.width) / 2;
    place.y = area.y + frame.top + (headroom - place.size.height) / 2;
    return place;
}

namespace {

// A display's usable area (what SDL_WINDOWPOS_CENTERED centres on); empty when SDL cannot tell,
// and then the asked size is used as it is.
ScreenArea UsableArea(int display) {
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(display, &r) != 0) {
        Log::Error(std::string("window: SDL_GetDisplayUsableBounds failed: ") + SDL_GetError());
        return {};
    }
    return {r.x, r.y, r.w, r.h};
}

}  // namespace

Window::Window(const WindowOptions& options) : options_(options) {}

namespace {

Key KeyOf(SDL_Keycode k) {
    switch (k) {
        case SDLK_a:
            return Key::A;
        case SDLK_c:
            return Key::C;
        case SDLK_d:
            return Key::D;
        case SDLK_g:
            return Key::G;
        case SDLK_r:
            return Key::R;
        case SDLK_v:
            return Key::V;
        case SDLK_x:
            return Key::X;
        case SDLK_y:
            return Key::Y;
        case SDLK_z:
            return Key::Z;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        case SDLK_F11:
            return Key::F11;
        default:
            return Key::Other;
    }
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options) {
    std::unique_ptr<Window> w(new Window(options));
    if (!SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1") ||
        !SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0"))
        Log::Error("window: SDL refused a hint; touches may also arrive as mouse events");
    w->video_ = std::make_unique<SdlSubsystem>(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (!w->video_->ok()) {
        Log::Error(std::string("window: SDL video could not start: ") + SDL_GetError());
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const WindowSize asked{std::max(1, options.width), std::max(1, options.height)};
    w->asked_ = asked;
    const ScreenArea area = options.fullscreen ? ScreenArea{} : UsableArea(0);
    WindowSize size = FitSize(asked, {area.width, area.height});
    w->window_.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, size.width, size.height, flags));
    if (!w->window_) {
        Log::Error(std::string("window: SDL_CreateWindow failed: ") + SDL_GetError());
        return nullptr;
    }
    if (!(size == asked))
        Log::Info("window: " + std::to_string(asked.width) + "x" + std::to_string(asked.height) +
                  " does not fit the screen's usable " + std::to_string(area.width) + "x" +
                  std::to_string(area.height) + "; opened at " + std::to_string(size.width) + "x" +
                  std::to_string(size.height));
    // The frame the window manager adds must fit too. It is known only once the window manager
    // has framed the window, often with the first events after it is mapped; until then (for a
    // couple of seconds) each pump looks again.
    if (!options.fullscreen) {
        w->framePumpsLeft_ = kFramePumps;
        SDL_PumpEvents();
        w->FitFrame();
    }
    // A renderer asked for in the environment (SDL_RENDER_DRIVER) is SDL's choice to make.
    const bool chosen = std::getenv("SDL_RENDER_DRIVER") != nullptr;
    const bool software = !chosen && !HasGpu();
    if (software) {
        // The software renderer's picture goes to the window as it is (X11 shared memory), not
        // through an OpenGL texture.
        if (!SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"))
            Log::Error("window: SDL refused the framebuffer hint; it may draw through OpenGL");
        w->sdl_.reset(SDL_CreateRenderer(w->window_.get(), -1, SDL_RENDERER_SOFTWARE));
    } else {
        Uint32 rflags = (chosen ? 0 : SDL_RENDERER_ACCELERATED) |
                        (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        w->sdl_.reset(SDL_CreateRenderer(w->window_.get(), -1, rflags));
        if (!w->sdl_) {
            Log::Info(std::string("window: no accelerated renderer (") + SDL_GetError() +
                      "), drawing in software");
            w->sdl_.reset(SDL_CreateRenderer(w->window_.get(), -1, SDL_RENDERER_SOFTWARE));
        }
    }
    if (!w->sdl_) {
        Log::Error(std::string("window: SDL_CreateRenderer failed: ") + SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(w->sdl_.get(), &info) == 0) {
        w->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        w->rendererName_ = info.name ? info.name : "";
    } else {
        Log::Error(std::string("window: SDL_GetRendererInfo failed: ") + SDL_GetError());
    }
    Log::Info("window: drawing with SDL's " + w->rendererName_ + " renderer");
    w->renderer_ = std::make_unique<Renderer>(w->sdl_.get());
    // SDL's software renderer draws into the window's own surface, which keeps its pixels
    // from one present to the next: frames then draw only what changed.
    w->renderer_->setRetainsFrame((info.flags & SDL_RENDERER_SOFTWARE) != 0);
    w->UpdateSize();
    InstallSignalHandlers();
    return w;
}

void Window::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(window_.get(), title.c_str());
}

void Window::Adopt(std::unique_ptr<PreparedFrame> prepared) {
    if (prepared) prepared->HandTo(renderer_, sdl_.get());
}

Window::~Window() {
    if (renderer_) RestoreSignalHandlers();
    renderer_.reset();  // its textures belong to the SDL renderer
}

bool Window::quitRequested() const { return quit_ || g_stopSignal != 0; }

void Window::FitFrame() {
    WindowFrame frame;
    if (SDL_GetWindowBordersSize(window_.get(), &frame.top, &frame.left, &frame.bottom,
                                 &frame.right) != 0) {
        framePumpsLeft_ = 0;  // this platform cannot tell
        return;
    }
    if (frame == WindowFrame{}) {
        --framePumpsLeft_;  // not framed yet, or never (no window manager)
        return;
    }
    framePumpsLeft_ = 0;
    int display = SDL_GetWindowDisplayIndex(window_.get());
    const ScreenArea area = UsableArea(std::max(0, display));
    WindowSize size;
    SDL_GetWindowSize(window_.get(), &size.width, &size.height);
    const std::optional<WindowPlace> place = FitFramed(size, asked_, area, frame);
    if (!place) return;
    SDL_SetWindowSize(window_.get(), place->size.width, place->size.height);
    SDL_SetWindowPosition(window_.get(), place->x, place->y);
    Log::Info("window: with the window manager's frame (" + std::to_string(frame.top) + " above, " +
              std::to_string(frame.bottom) + " below) " + std::to_string(size.width) + "x" +
              std::to_string(size.height) + " does not fit the usable " +
              std::to_string(area.width) + "x" + std::to_string(area.height) + "; now " +
              std::to_string(place->size.width) + "x" + std::to_string(place->size.height));
}

void Window::UpdateSize() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(sdl_.get(), &w, &h) != 0) {
        Log::Error(std::string("window: SDL_GetRendererOutputSize failed: ") + SDL_GetError());
        return;
    }
    pixelWidth_ = w;
    pixelHeight_ = h;
}

Vec2 Window::FromWindowPoints(int x, int y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_.get(), &ww, &wh);
    float kx = ww > 0 ? static_cast<float>(pixelWidth_) / static_cast<float>(ww) : 1.0f;
    float ky = wh > 0 ? static_cast<float>(pixelHeight_) / static_cast<float>(wh) : 1.0f;
    return {static_cast<float>(x) * kx,
            static_cast<float>(pixelHeight_) - static_cast<float>(y) * ky};
}

void Window::Press(Owner owner, Vec2 at) {
    owner_ = owner;
    down_ = true;
    pressedThisPump_ = true;
    position_ = at;
}

void Window::Release(Vec2 at) {
    position_ = at;
    if (pressedThisPump_) {
        releasePending_ = true;  // let the scene see the press first
        return;
    }
    down_ = false;
    owner_ = Owner::None;
}

void Window::PumpEvents(Scene& scene) {
    if (framePumpsLeft_ > 0) FitFrame();
    UpdateSize();
    PollEvents();
    Input& in = scene.input();
    in.screenWidth = pixelWidth_;
    in.screenHeight = pixelHeight_;
    in.SetRawPointer(down_, position_);
    for (const KeyPress& k : keys_) in.QueueKey(k);
    keys_.clear();
    if (!text_.empty()) in.QueueText(text_);
    text_.clear();
    if (wheel_ != 0) in.QueueWheel(wheel_);
    wheel_ = 0;
    if (!in.getClipboard) {
        in.getClipboard = [] {
            char* text = SDL_GetClipboardText();
            std::string out = text ? text : "";
            SDL_free(text);
            return out;
        };
        in.setClipboard = [](const std::string& text) { SDL_SetClipboardText(text.c_str()); };
    }
    in.shiftHeld = (SDL_GetModState() & KMOD_SHIFT) != 0;
    if (in.textInput != textInput_) {
        textInput_ = in.textInput;
        if (textInput_)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
    // The scene has seen this pump's press: a release that came with it counts from now on.
    pressedThisPump_ = false;
    if (releasePending_) {
        releasePending_ = false;
        down_ = false;
        owner_ = Owner::None;
    }
}

bool Window::fullscreen() const {
    return (SDL_GetWindowFlags(window_.get()) &
            (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void Window::SetFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Error(std::string("window: full screen could not be changed: ") + SDL_GetError());
    renderer_->Invalidate();
}

void Window::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        eventsSeen_ = true;
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
                // Shown again, uncovered or resized: what the window showed may be gone.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    e.window.event == SDL_WINDOWEVENT_SHOWN ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED ||
                    e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    renderer_->Invalidate();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                if (owner_ == Owner::None && !releasePending_)
                    Press(Owner::Mouse, FromWindowPoints(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                if (owner_ == Owner::Mouse && !releasePending_)
                    position_ = FromWindowPoints(e.motion.x, e.motion.y);
                else if (owner_ == Owner::None)
                    position_ = FromWindowPoints(e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                if (owner_ == Owner::Mouse && !releasePending_)
                    Release(FromWindowPoints(e.button.x, e.button.y));
                break;
            case SDL_FINGERDOWN:
                if (owner_ == Owner::None && !releasePending_) {
                    finger_ = e.tfinger.fingerId;
                    Press(Owner::Finger, {e.tfinger.x * static_cast<float>(pixelWidth_),
                                          (1 - e.tfinger.y) * static_cast<float>(pixelHeight_)});
                }
                break;
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                if (owner_ != Owner::Finger || e.tfinger.fingerId != finger_ || releasePending_)
                    break;
                {
                    Vec2 at{e.tfinger.x * static_cast<float>(pixelWidth_),
                            (1 - e.tfinger.y) * static_cast<float>(pixelHeight_)};
                    if (e.type == SDL_FINGERUP)
                        Release(at);
                    else
                        position_ = at;
                }
                break;
            case SDL_KEYDOWN: {
                KeyPress k;
                k.key = KeyOf(e.key.keysym.sym);
                k.ctrl = (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
                k.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
                // F11 is the window's own: full screen on the desktop, or the window again.
                if (k.key == Key::F11 && e.key.repeat == 0)
                    SetFullscreen(!fullscreen());
                else if (k.key != Key::Other)
                    keys_.push_back(k);
                break;
            }
            case SDL_MOUSEWHEEL:
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                wheel_ += static_cast<float>(
                    e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
                break;
            case SDL_TEXTINPUT:
                text_ += e.text.text;
                break;
            default:
                break;
        }
    }
}

bool Window::Present(Scene& scene) {
    if (!renderer_->Draw(scene)) return false;  // nothing changed: the window shows it already
    ShowDrawn();
    return true;
}

int Window::FrameRate(Scene& scene) const {
    return scene.input().targetFrameRate > 0 ? scene.input().targetFrameRate : options_.frameRate;
}

void Window::WaitForNextFrame(Scene& scene) {
    // Sleeps until the frame is due instead of spinning; input arriving meanwhile is taken in
    // at once and reaches the scene with the next frame. While idle the frames are due a few at
    // a time, and input ends the wait (and the idling) at once.
    int fps = FrameRate(scene);
    if (fps <= 0) return;
    const uint64_t freq = SDL_GetPerformanceFrequency();
    const uint64_t period = freq / static_cast<uint64_t>(fps) * (idle_ ? kIdleFrames : 1);
    uint64_t now = SDL_GetPerformanceCounter();
    nextFrame_ = nextFrame_ == 0 || now > nextFrame_ + period ? now + period : nextFrame_ + period;
    while (now < nextFrame_ && !quitRequested()) {
        auto ms = static_cast<int>((nextFrame_ - now) * 1000 / freq);
        if (SDL_WaitEventTimeout(nullptr, std::max(1, ms)) == 1) {
            PollEvents();
            if (idle_) {
                idle_ = false;
                nextFrame_ = 0;
                return;
            }
        }
        now = SDL_GetPerformanceCounter();
    }
}

int Window::DrawPartly(Scene& scene, int newSprites) {
    renderer_->setRasterBudget(newSprites);
    renderer_->Draw(scene);
    renderer_->setRasterBudget(-1);
    return renderer_->deferredRasters();
}

int Window::PrepareDraw(Scene& scene, int newSprites) {
    return renderer_->Prepare(scene, newSprites);
}

void Window::ShowDrawn() {
    SDL_RenderPresent(sdl_.get());
    if (onFirstPresent_) {
        auto hook = std::move(onFirstPresent_);
        onFirstPresent_ = nullptr;
        hook();
    }
}

void Window::Step(Scene& scene) {
    eventsSeen_ = false;
    PumpEvents(scene);
    const uint64_t now = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const int fps = std::max(1, FrameRate(scene));
    double elapsed = lastFrame_ == 0 ? 1.0 / fps : static_cast<double>(now - lastFrame_) / freq;
    lastFrame_ = now;
    // The frames due since the last step: one, or while idle the few that passed, each of its
    // share of the time, so the scene still runs at its frame rate.
    int frames =
        idle_ ? std::clamp(static_cast<int>(std::lround(elapsed * fps)), 1, kIdleFrames) : 1;
    double dt = std::clamp(elapsed, 0.0, 0.25 * frames) / frames;
    for (int i = 0; i < frames; ++i) scene.Frame(dt);
    bool drawn = Present(scene);
    // Nothing drawn for a while and no input: idle, waking a few frames at a time.
    quietFrames_ = drawn || eventsSeen_ ? 0 : quietFrames_ + frames;
    idle_ = quietFrames_ >= kQuietBeforeIdle;
#ifndef __EMSCRIPTEN__
    WaitForNextFrame(scene);  // in the browser, its animation frames pace the steps
#endif
}

void Window::Run(Scene& scene) {
    while (!quitRequested()) Step(scene);
}

}  // namespace engine
