// What drawing costs on SDL's software renderer, the one the window uses without a GPU, against
// the cheapest frame there is on the same renderer: one copy of a window-sized texture.
//
// A busy level is level 7 after its line has been drawn: everything falls and tumbles while the
// countdown runs. Each benchmark iteration runs one frame of the scene (untimed) and draws it
// into the same picture, as the window does frame after frame; "ratio" is the draw over the
// copy, both timed in the same run. The home screen, where nothing moves, is drawn the same way.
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

// Level 7 with its line drawn, or the home screen; null (with the reason) when it cannot open.
std::unique_ptr<GameSession> OpenScreen(int w, int h, bool busy, std::string* why) {
    SessionOptions options;
    options.quietLog = true;
    options.screenWidth = w;
    options.screenHeight = h;
    if (!busy) {
        auto session = std::make_unique<GameSession>(options);
        if (!session->ok()) {
            *why = session->error();
            return nullptr;
        }
        session->RunSeconds(0.5);
        return session;
    }
    auto session = GameSession::OpenLevel(options, kBusyLevel, why);
    Stroke stroke;
    if (!session || !LoadSolution(kBusyLevel, stroke, why)) return nullptr;
    PlayStroke(*session, stroke);
    return session;
}

void DrawScreen(benchmark::State& state, bool busy) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    std::string why;
    auto session = OpenScreen(w, h, busy, &why);
    auto picture = engine::Offscreen::Create(w, h);
    FullCopy copy(w, h);
    if (!session || !picture || !copy.ok()) {
        state.SkipWithError(why.empty() ? "no picture" : why.c_str());
        return;
    }
    picture->Render(session->scene());  // what is drawn once (rasters, texts) is not timed
    double drawn = 0, copied = 0;
    for (auto _ : state) {
        session->Frame();
        auto t0 = Clock::now();
        picture->Render(session->scene());
        auto t1 = Clock::now();
        copy.Copy();
        auto t2 = Clock::now();
        state.SetIterationTime(Seconds(t0, t1));
        drawn += Seconds(t0, t1);
        copied += Seconds(t1, t2);
    }
    auto n = static_cast<double>(state.iterations());
    state.counters["draw_ms"] = 1e3 * drawn / n;
    state.counters["copy_ms"] = 1e3 * copied / n;
    state.counters["ratio"] = drawn / copied;
}

void BusyLevel(benchmark::State& state) { DrawScreen(state, true); }
void Home(benchmark::State& state) { DrawScreen(state, false); }

}  // namespace

BENCHMARK(BusyLevel)
    ->Name("Render/BusyLevel")
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Iterations(240)  // four seconds of play
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Home)
    ->Name("Render/Home")
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Iterations(120)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
