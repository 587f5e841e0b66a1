// What drawing costs on SDL's software renderer, the one the window uses without a GPU, against
// the cheapest frame there is on the same renderer: one copy of a window-sized texture.
//
// A busy level is level 7 after its line has been drawn: everything falls and tumbles while the
// countdown runs, until just before the attempt is decided. Each benchmark iteration runs one frame
// of the scene (untimed) and draws it into the same picture, as the window does frame after frame;
// "ratio" is the draw over the copy, both timed in the same run. "DrawnWhole" draws each frame
// whole, as a renderer whose target does not keep its pixels must: what holds still comes from
// the renderer's still picture, one copy, and what moves is drawn over it. The home screen (its
// character animated) and the level picker (nothing moves: a frame finds that out and draws
// nothing) are drawn as the window draws them; "frame_ms" is the scene's own frame, for scale.
#include <chrono>
#include <memory>
#include <string>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "app/GameSession.h"
#include "app/Stroke.h"
#include "engine/render/Offscreen.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBusyLevel = 7;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// A window-sized texture copied onto a window-sized picture by the software renderer.
class FullCopy {
public:
    FullCopy(int w, int h) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        texture_ = renderer_ ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                                 SDL_TEXTUREACCESS_STATIC, w, h)
                             : nullptr;
        if (texture_) {
            std::string pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, '\x7f');
            SDL_UpdateTexture(texture_, nullptr, pixels.data(), w * 4);
        }
    }
    ~FullCopy() {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    FullCopy(const FullCopy&) = delete;
    FullCopy& operator=(const FullCopy&) = delete;
    bool ok() const { return texture_ != nullptr; }
    void Copy() {
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderFlush(renderer_);
    }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
};

enum class Screen { Busy, Home, Picker };

// Level 7 with its line drawn, the home screen or the level picker; null (with the reason) when
// it cannot open.
std::unique_ptr<GameSession> OpenScreen(int w, int h, Screen screen, std::string* why) {
    SessionOptions options;
    options.quietLog = true;
    options.screenWidth = w;
    options.screenHeight = h;
    if (screen != Screen::Busy) {
        auto session = std::make_unique<GameSession>(options);
        if (!session->ok()) {
            *why = session->error();
            return nullptr;
        }
        session->RunSeconds(0.5);
        if (screen == Screen::Picker && !session->PressButton("LevelButton", why)) return nullptr;
        return session;
    }
    auto session = GameSession::OpenLevel(options, kBusyLevel, why);
    Stroke stroke;
    if (!session || !LoadSolution(kBusyLevel, stroke, why)) return nullptr;
    PlayStroke(*session, stroke);
    return session;
}

// `whole`: every frame drawn whole, as where the target does not keep its pixels.
void DrawScreen(benchmark::State& state, Screen screen, bool whole = false) {
    const bool busy = screen == Screen::Busy;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    std::string why;
    auto session = OpenScreen(w, h, screen, &why);
    auto picture = engine::Offscreen::Create(w, h);
    FullCopy copy(w, h);
    if (!session || !picture || !copy.ok()) {
        state.SkipWithError(why.empty() ? "no picture" : why.c_str());
        return;
    }
    // Untimed first: what is drawn once (rasters, texts) settles. The level is timed while its
    // line falls, before the attempt is decided (some four seconds after the line).
    for (int f = 0, n = busy ? 20 : 120; f < n; ++f) {
        session->Frame();
        picture->Render(session->scene());
    }
    double framed = 0, drawn = 0, copied = 0, redrawn = 0, rasters = 0, still = 0;
    for (auto _ : state) {
        auto tf = Clock::now();
        session->Frame();
        if (whole) picture->Invalidate();
        auto t0 = Clock::now();
        framed += Seconds(tf, t0);
        picture->Render(session->scene());
        auto t1 = Clock::now();
        copy.Copy();
        auto t2 = Clock::now();
        state.SetIterationTime(Seconds(t0, t1));
        drawn += Seconds(t0, t1);
        redrawn += picture->lastRedrawnShare();
        rasters += picture->lastRasters();
        still += picture->lastFromStill();
        copied += Seconds(t1, t2);
    }
    auto n = static_cast<double>(state.iterations());
    state.counters["draw_ms"] = 1e3 * drawn / n;
    state.counters["frame_ms"] = 1e3 * framed / n;  // the scene's own frame, for scale
    state.counters["copy_ms"] = 1e3 * copied / n;
    state.counters["ratio"] = drawn / copied;
    state.counters["redrawn"] = redrawn / n;  // share of the pixels drawn again per frame
    state.counters["rasters"] = rasters / n;  // sprites rasterised per frame
    state.counters["still"] = still / n;      // commands drawn from the still picture per frame
}

void BusyLevel(benchmark::State& state) { DrawScreen(state, Screen::Busy); }
void BusyLevelWhole(benchmark::State& state) { DrawScreen(state, Screen::Busy, true); }
void Home(benchmark::State& state) { DrawScreen(state, Screen::Home); }
void Picker(benchmark::State& state) { DrawScreen(state, Screen::Picker); }

}  // namespace

BENCHMARK(BusyLevel)
    ->Name("Render/BusyLevel")
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Iterations(200)  // over three seconds of play
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BusyLevelWhole)
    ->Name("Render/BusyLevelDrawnWhole")
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Home)
    ->Name("Render/Home")
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Iterations(120)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Picker)
    ->Name("Render/Picker")
    ->Args({540, 960})
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
