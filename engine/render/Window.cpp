#include "engine/render/Window.h"

#include <algorithm>
#include <csignal>

#include <SDL.h>

#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/platform/SdlSubsystem.h"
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

namespace {

// The primary display's usable area (what SDL_WINDOWPOS_CENTERED centres on); empty when SDL
// cannot tell, and then the asked size is used as it is.
WindowSize UsableArea() {
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(0, &r) != 0) {
        Log::Error(std::string("window: SDL_GetDisplayUsableBounds failed: ") + SDL_GetError());
        return {};
    }
    return {r.w, r.h};
}

}  // namespace

Window::Window(const WindowOptions& options) : options_(options) {}

namespace {

Key KeyOf(SDL_Keycode k) {
    switch (k) {
        case SDLK_a: return Key::A;
        case SDLK_d: return Key::D;
        case SDLK_g: return Key::G;
        case SDLK_y: return Key::Y;
        case SDLK_z: return Key::Z;
        case SDLK_DELETE: return Key::Delete;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_TAB: return Key::Tab;
        default: return Key::Other;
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
    const WindowSize area = options.fullscreen ? WindowSize{} : UsableArea();
    WindowSize size = FitSize(asked, area);
    w->window_.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, size.width, size.height, flags));
    if (!w->window_) {
        Log::Error(std::string("window: SDL_CreateWindow failed: ") + SDL_GetError());
        return nullptr;
    }
    // The frame the window manager adds must fit too. Not every platform can tell its size
    // (SDL_GetWindowBordersSize fails then), and the window is left as it is.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (!options.fullscreen &&
        SDL_GetWindowBordersSize(w->window_.get(), &top, &left, &bottom, &right) == 0) {
        WindowSize inner = FitSize(size, {area.width - left - right, area.height - top - bottom});
        if (area.width > 0 && !(inner == size)) {
            size = inner;
            SDL_SetWindowSize(w->window_.get(), size.width, size.height);
            SDL_SetWindowPosition(w->window_.get(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
    }
    if (!(size == asked))
        Log::Info("window: " + std::to_string(asked.width) + "x" + std::to_string(asked.height) +
                  " does not fit the screen's usable " + std::to_string(area.width) + "x" +
                  std::to_string(area.height) + "; opened at " + std::to_string(size.width) + "x" +
                  std::to_string(size.height));
    Uint32 rflags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    w->sdl_.reset(SDL_CreateRenderer(w->window_.get(), -1, rflags));
    if (!w->sdl_) {
        Log::Info(std::string("window: no accelerated renderer (") + SDL_GetError() +
                  "), drawing in software");
        w->sdl_.reset(SDL_CreateRenderer(w->window_.get(), -1, SDL_RENDERER_SOFTWARE));
    }
    if (!w->sdl_) {
        Log::Error(std::string("window: SDL_CreateRenderer failed: ") + SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(w->sdl_.get(), &info) == 0) {
        w->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    } else {
        Log::Error(std::string("window: SDL_GetRendererInfo failed: ") + SDL_GetError());
    }
    w->renderer_ = std::make_unique<Renderer>(w->sdl_.get());
    w->UpdateSize();
    InstallSignalHandlers();
    return w;
}

Window::~Window() {
    if (renderer_) RestoreSignalHandlers();
    renderer_.reset();  // its textures belong to the SDL renderer
}

bool Window::quitRequested() const { return quit_ || g_stopSignal != 0; }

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
    pressedThisPump_ = false;
    if (releasePending_) {
        releasePending_ = false;
        down_ = false;
        owner_ = Owner::None;
    }
    UpdateSize();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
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
                if (k.key != Key::Other) scene.input().QueueKey(k);
                break;
            }
            case SDL_TEXTINPUT:
                scene.input().QueueText(e.text.text);
                break;
            default:
                break;
        }
    }
    Input& in = scene.input();
    in.shiftHeld = (SDL_GetModState() & KMOD_SHIFT) != 0;
    if (in.textInput != textInput_) {
        textInput_ = in.textInput;
        if (textInput_)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
    in.screenWidth = pixelWidth_;
    in.screenHeight = pixelHeight_;
    in.SetRawPointer(down_, position_);
}

void Window::Present(Scene& scene) {
    renderer_->Draw(scene);
    if (!vsync_) {
        int fps =
            scene.input().targetFrameRate > 0 ? scene.input().targetFrameRate : options_.frameRate;
        if (fps > 0 && lastPresent_ != 0) {
            const uint64_t freq = SDL_GetPerformanceFrequency();
            const uint64_t due = lastPresent_ + freq / static_cast<uint64_t>(fps);
            uint64_t now = SDL_GetPerformanceCounter();
            if (now < due) SDL_Delay(static_cast<Uint32>((due - now) * 1000 / freq));
        }
        lastPresent_ = SDL_GetPerformanceCounter();
    }
    SDL_RenderPresent(sdl_.get());
}

int Window::DrawPartly(Scene& scene, int newSprites) {
    renderer_->setRasterBudget(newSprites);
    renderer_->Draw(scene);
    renderer_->setRasterBudget(-1);
    return renderer_->deferredRasters();
}

void Window::ShowDrawn() { SDL_RenderPresent(sdl_.get()); }

void Window::Step(Scene& scene) {
    PumpEvents(scene);
    const uint64_t now = SDL_GetPerformanceCounter();
    double dt = lastFrame_ == 0 ? 1.0 / std::max(1, options_.frameRate)
                                : static_cast<double>(now - lastFrame_) /
                                      static_cast<double>(SDL_GetPerformanceFrequency());
    lastFrame_ = now;
    scene.Frame(std::clamp(dt, 0.0, 0.25));
    Present(scene);
}

void Window::Run(Scene& scene) {
    while (!quitRequested()) Step(scene);
}

}  // namespace engine
