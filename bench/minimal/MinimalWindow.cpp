// The least an SDL program does to show a frame: a window of the asked size, a renderer, one
// cleared frame presented. scripts/measure-window times it beside the game's start-up, so both
// print the monotonic clock when their first frame is shown:
//
//   inkguard_minimal_window WIDTHxHEIGHT [RENDERER]
//
// RENDERER is SDL's renderer name, as the game printed it ("software" draws straight into the
// window, as the game does then); without it SDL picks.
#include <chrono>
#include <cstdio>
#include <cstring>

#include <SDL.h>

int main(int argc, char** argv) {
    int w = 540, h = 960;
    if (argc > 1 && std::sscanf(argv[1], "%dx%d", &w, &h) != 2) {
        std::fprintf(stderr, "usage: %s WIDTHxHEIGHT [RENDERER]\n", argv[0]);
        return 2;
    }
    const char* renderer = argc > 2 ? argv[2] : nullptr;
    if (renderer && std::strcmp(renderer, "software") == 0)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (renderer) SDL_SetHint(SDL_HINT_RENDER_DRIVER, renderer);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
    SDL_Renderer* sdl = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!sdl) {
        std::fprintf(stderr, "no window or renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(sdl, 245, 239, 228, 255);
    SDL_RenderClear(sdl);
    SDL_RenderPresent(sdl);
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                  std::chrono::steady_clock::now().time_since_epoch())
                  .count();
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl, &info);
    std::printf("first frame %lld %s\n", static_cast<long long>(ns), info.name ? info.name : "?");
    std::fflush(stdout);
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
