#include <chrono>
#include <iostream>

#include "app/Commands.h"
#include "app/GameSession.h"
#include "app/StartupLoader.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/render/Fonts.h"
#include "engine/render/Window.h"

int PlayCommand(const CommonFlags& flags, const WindowFlags& window) {
    if (std::string missing = engine::Fonts::Missing(); !missing.empty()) {
        std::cerr << "inkguard: " << missing << "\n";
        return kUsageError;
    }
    engine::WindowOptions options;
    options.width = window.width;
    options.height = window.height;
    options.fullscreen = window.fullscreen;
    auto win = engine::Window::Open(options);
    if (!win) {
        std::cerr << "inkguard: the window could not be opened (see the log)\n";
        return 1;
    }
    engine::SdlMixerBackend::Install();  // falls back to silence (logged) without a device
    SessionOptions session;
    session.contentDir = flags.contentDir;
    session.persist = true;
    session.dataDir = flags.dataDir;
    session.offline = flags.offline;
    session.seed = flags.seed;
    session.interactive = true;
    session.keepEvents = false;
    session.screenWidth = win->pixelWidth();
    session.screenHeight = win->pixelHeight();
    GameSession game(session);
    if (!game.ok()) {
        std::cerr << "inkguard: " << game.error() << "\n";
        return kUsageError;
    }
    StartupLoader::Hooks hooks;
    hooks.now = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    hooks.show = [&] {
        win->PumpEvents(game.scene());
        win->ShowDrawn();
        return !win->quitRequested();
    };
    hooks.draw = [&](int newSprites) { return win->DrawPartly(game.scene(), newSprites); };
    StartupLoader::Run(game.scene(), hooks);
    // Every write to the store is committed when it returns, so closing at any moment keeps
    // the progress made so far.
    win->Run(game.scene());
    return 0;
}
