#pragma once
// A real window on SDL's dummy driver, small and portrait, for tests that drive the game or the
// editor through the events a window manager, a keyboard and a mouse send.
#include <cstdlib>
#include <memory>

#include "engine/render/Window.h"

inline std::unique_ptr<engine::Window> OpenDummyWindow() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    engine::WindowOptions options;
    options.width = 360;
    options.height = 640;
    return engine::Window::Open(options);
}
