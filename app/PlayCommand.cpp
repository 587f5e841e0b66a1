#include <chrono>
#include <cstdio>
#include <iostream>
#include <malloc.h>
#include <memory>
#include <optional>
#include <thread>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "app/Commands.h"
#include "app/DesktopKeys.h"
#include "app/EditorWindow.h"
#include "app/GameSession.h"
#include "app/StartupLoader.h"
#include "app/WebProbe.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Fonts.h"
#include "engine/render/PreparedFrame.h"
#include "engine/render/Window.h"
#include "screens/HomeUI.h"

namespace {

SessionOptions WindowSession(const CommonFlags& flags, int width, int height) {
    SessionOptions session;
    session.contentDir = flags.contentDir;
    session.persist = true;
    session.dataDir = flags.dataDir;
    session.offline = flags.offline;
    session.seed = flags.seed;
    session.interactive = true;
    session.keepEvents = false;
    session.screenWidth = width;
    session.screenHeight = height;
    return session;
}

// The start-up, spread over the window's first frames.
void StartInWindow(engine::Window& window, GameSession& game) {
    engine::Window* win = &window;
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
}

#ifndef __EMSCRIPTEN__
// The game, built, until a quit request (false) or until its Editor button is pressed (true).
bool RunGame(engine::Window& window, GameSession& game) {
    engine::Window* win = &window;
    // A second copy of the game on the same data directory plays on without saving: the title
    // says so as long as the window is up (the notice in the window says it at the start).
    win->SetTitle(game.prefs().keptByAnotherCopy()
                      ? "Inkguard (read-only: the game is open in another window)"
                      : "Inkguard");
    game.scene().input().screenWidth = win->pixelWidth();
    game.scene().input().screenHeight = win->pixelHeight();
    // The sound device can take a while to open (a tenth of a second where there is none): it
    // opens beside the start-up and comes in at a frame boundary. Until then the game plays
    // silently, and what plays by then carries on in it. Once open it serves every later
    // session of the window too.
    std::optional<std::thread> audio;
    if (!dynamic_cast<engine::SdlMixerBackend*>(&engine::AudioBackend::Current()))
        audio.emplace([&scene = game.scene()] {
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
    // Joined before the session's scene goes, so that nothing is posted to a scene that is gone.
    struct Joined {
        std::optional<std::thread>& t;
        ~Joined() {
            if (t) t->join();
        }
    } joinAudio{audio};
    StartInWindow(*win, game);
    // Every write to the store is committed when it returns, so closing at any moment keeps
    // the progress made so far.
    engine::Ref<HomeUI> home;
    for (auto& o : game.scene().objects())
        if (auto* h = o->GetComponent<HomeUI>()) home = h;
    for (bool first = true; !win->quitRequested(); first = false) {
        win->Step(game.scene());
        // What the start-up's threads allocated and freed stays in their own heaps unless
        // handed back: the game's later allocations come from the main one, so it would only
        // add up. Once the first frame is shown, which does not wait for it.
        if (first) malloc_trim(0);
        HandleDesktopKeys(game);
        if (home && home->editorRequested) return true;
    }
    return false;
}

#else
// The game in the browser: one thread, and the page's animation frames call the frame loop.
// The game is built before the first frame; main then returns and the page lives on. The
// sound device opens at the first press (a page may play sound only after one), and each frame
// after it readies one more sound.
struct WebGame {
    std::unique_ptr<engine::Window> win;
    std::unique_ptr<GameSession> game;
    engine::Ref<HomeUI> home;
    bool audioOpened = false;
    size_t clipsReady = 0;
};

void WebFrame(void* data) {
    auto& g = *static_cast<WebGame*>(data);
    g.win->Step(g.game->scene());
    HandleDesktopKeys(*g.game);
    if (g.home && g.home->editorRequested) {
        g.home->editorRequested = false;
        engine::Log::Info("edit: the level editor is not part of the browser build");
    }
    if (g.game->scene().input().rawDown() && !g.audioOpened) {
        g.audioOpened = true;
        if (auto opened = engine::SdlMixerBackend::Open())
            engine::AudioBackend::SetCurrent(std::move(opened));
        else
            engine::Log::Info("audio: no audio device, playing silently");
    } else if (g.audioOpened &&
               dynamic_cast<engine::SdlMixerBackend*>(&engine::AudioBackend::Current())) {
        const auto& clips = engine::AudioClips::Loaded();
        if (g.clipsReady < clips.size())
            engine::AudioBackend::Current().Preload(clips[g.clipsReady++]);
    }
}

int RunWindow(const CommonFlags& flags, const WindowFlags& window,
              std::optional<EditorStart> editFirst) {
    if (editFirst) {
        std::cerr << "inkguard: the level editor is not part of the browser build\n";
        return kUsageError;
    }
    if (std::string missing = engine::Fonts::Missing(); !missing.empty()) {
        std::cerr << "inkguard: " << missing << "\n";
        return kUsageError;
    }
    auto* g = new WebGame;  // lives as long as the page
    engine::WindowOptions options;
    options.width = window.width;
    options.height = window.height;
    g->win = engine::Window::Open(options);
    if (!g->win) {
        std::cerr << "inkguard: the window could not be opened (see the log)\n";
        return 1;
    }
    g->game = std::make_unique<GameSession>(
        WindowSession(flags, g->win->pixelWidth(), g->win->pixelHeight()));
    if (!g->game->ok()) {
        std::cerr << "inkguard: " << g->game->error() << "\n";
        return kUsageError;
    }
    engine::Window* win = g->win.get();
    GameSession& game = *g->game;
    game.scene().input().screenWidth = win->pixelWidth();
    game.scene().input().screenHeight = win->pixelHeight();
    StartInWindow(*win, game);
    for (auto& o : game.scene().objects())
        if (auto* h = o->GetComponent<HomeUI>()) g->home = h;
    SetProbedGame(g->game.get());
    emscripten_set_main_loop_arg(WebFrame, g, 0, false);
    return 0;
}
#endif

#ifndef __EMSCRIPTEN__
// The window: the game, and the level editor when the home screen's Editor button (or
// `inkguard edit`) opens it. Each screen has the window to itself: the game's session is closed
// while the editor runs (its controllers are the process's one set), and built afresh after.
int RunWindow(const CommonFlags& flags, const WindowFlags& window,
              std::optional<EditorStart> editFirst) {
    if (std::string missing = engine::Fonts::Missing(); !missing.empty()) {
        std::cerr << "inkguard: " << missing << "\n";
        return kUsageError;
    }
    // The game is built while the window opens, and what its first frame draws is made for a
    // window of the asked size: neither waits for the other (that thread makes no call to SDL's
    // video, and what both touch, the log, is shared safely). Its own size comes with the
    // window's first events.
    // The data directory's store is this window's from its first session to its last, the
    // editor's time between them included: another copy of the game started meanwhile opens it
    // read-only.
    std::shared_ptr<void> storeClaim =
        engine::Prefs::Claim(engine::DataDir::Resolve(flags.dataDir) / "prefs.sqlite3");
    std::unique_ptr<GameSession> built;
    std::unique_ptr<engine::PreparedFrame> prepared;
    std::optional<std::thread> building;
    if (!editFirst)
        building.emplace([&] {
            built =
                std::make_unique<GameSession>(WindowSession(flags, window.width, window.height));
            if (built->ok())
                prepared = engine::PreparedFrame::Make(built->scene(), window.width, window.height);
        });
    engine::WindowOptions options;
    options.width = window.width;
    options.height = window.height;
    options.fullscreen = window.fullscreen;
    auto win = engine::Window::Open(options);
    if (building) building->join();
    if (!win) {
        std::cerr << "inkguard: the window could not be opened (see the log)\n";
        return 1;
    }
    win->Adopt(std::move(prepared));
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
    while (!win->quitRequested()) {
        if (editFirst) {
            EditorStart start = std::move(*editFirst);
            editFirst.reset();
            if (!RunEditor(*win, flags, std::move(start))) break;
        }
        if (!built)
            built = std::make_unique<GameSession>(
                WindowSession(flags, win->pixelWidth(), win->pixelHeight()));
        if (!built->ok()) {
            std::cerr << "inkguard: " << built->error() << "\n";
            return kUsageError;
        }
        bool toEditor = RunGame(*win, *built);
        built.reset();
        if (!toEditor) break;
        std::string why;
        EditorStart start;
        if (!LoadEditorStart({}, flags.dataDir, start, &why)) {
            std::cerr << "inkguard: " << why << "\n";
            return 1;
        }
        editFirst = std::move(start);
    }
    return 0;
}
#endif

}  // namespace

int PlayCommand(const CommonFlags& flags, const WindowFlags& window) {
    return RunWindow(flags, window, std::nullopt);
}

int EditCommand(const CommonFlags& flags, const WindowFlags& window, const EditFlags& edit) {
    EditorStart start;
    std::string why;
    if (!LoadEditorStart(edit, flags.dataDir, start, &why)) {
        std::cerr << "inkguard edit: " << why << "\n";
        return kUsageError;
    }
    return RunWindow(flags, window, std::move(start));
}
