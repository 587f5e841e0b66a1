#include <chrono>
#include <cstdio>
#include <iostream>
#include <malloc.h>
#include <memory>
#include <thread>

#include "app/Commands.h"
#include "app/GameSession.h"
#include "app/StartupLoader.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/platform/Log.h"
#include "engine/render/Fonts.h"
#include "engine/render/Window.h"

int PlayCommand(const CommonFlags& flags, const WindowFlags& window) {
    if (std::string missing = engine::Fonts::Missing(); !missing.empty()) {
        std::cerr << "inkguard: " << missing << "\n";
        return kUsageError;
    }
    SessionOptions session;
    session.contentDir = flags.contentDir;
    session.persist = true;
    session.dataDir = flags.dataDir;
    session.offline = flags.offline;
    session.seed = flags.seed;
    session.interactive = true;
    session.keepEvents = false;
    session.screenWidth = window.width;  // the window's own size comes with its first events
    session.screenHeight = window.height;
    // The game is built while the window opens: neither waits for the other (the game's code
    // makes no SDL call, and what both touch, the log, is shared safely).
    std::unique_ptr<GameSession> built;
    std::thread building([&] { built = std::make_unique<GameSession>(session); });
    engine::WindowOptions options;
    options.width = window.width;
    options.height = window.height;
    options.fullscreen = window.fullscreen;
    auto win = engine::Window::Open(options);
    building.join();
    if (!win) {
        std::cerr << "inkguard: the window could not be opened (see the log)\n";
        return 1;
    }
    if (window.quitAfterFirstFrame) {
        engine::Window* shown = win.get();
        win->setOnFirstPresent([shown] {
            auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
            std::printf("first frame %lld %s\n", static_cast<long long>(ns),
                        shown->rendererName().c_str());
            std::fflush(stdout);
            shown->RequestQuit();
        });
    }
    GameSession& game = *built;
    game.scene().input().screenWidth = win->pixelWidth();
    game.scene().input().screenHeight = win->pixelHeight();
    if (!game.ok()) {
        std::cerr << "inkguard: " << game.error() << "\n";
        return kUsageError;
    }
    // The sound device can take a while to open (a tenth of a second where there is none): it
    // opens beside the start-up and comes in at a frame boundary. Until then the game plays
    // silently, and what plays by then carries on in it.
    std::thread audio([&scene = game.scene()] {
        auto opened = std::make_shared<std::unique_ptr<engine::SdlMixerBackend>>(
            engine::SdlMixerBackend::Open());
        scene.Post([opened] {
            if (!*opened) {
                engine::Log::Info("audio: no audio device, playing silently");
                return;
            }
            engine::AudioBackend::SetCurrent(std::move(*opened));
            for (const engine::AudioClip& clip : engine::AudioClips::Loaded())
                engine::AudioBackend::Current().Preload(clip);
        });
    });
    struct Joined {
        std::thread& t;
        ~Joined() { t.join(); }
    } joinAudio{audio};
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
    hooks.prepare = [&](int newSprites) { return win->PrepareDraw(game.scene(), newSprites); };
    StartupLoader::Run(game.scene(), hooks);
    // What the start-up's threads allocated and freed stays in their own heaps unless handed
    // back: the game's later allocations come from the main one, so it would only add up.
    malloc_trim(0);
    // Every write to the store is committed when it returns, so closing at any moment keeps
    // the progress made so far.
    win->Run(game.scene());
    return 0;
}
