#include <chrono>
#include <iostream>
#include <optional>

#include "app/Commands.h"
#include "app/EditorWindow.h"
#include "app/GameSession.h"
#include "app/StartupLoader.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/render/Fonts.h"
#include "engine/render/Window.h"
#include "screens/HomeUI.h"

namespace {

// The game until a quit request (false) or until its Editor button is pressed (true).
bool RunGame(engine::Window& window, const CommonFlags& flags, int& status) {
    engine::Window* win = &window;
    status = 0;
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
        status = kUsageError;
        return false;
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
    engine::Ref<HomeUI> home;
    for (auto& o : game.scene().objects())
        if (auto* h = o->GetComponent<HomeUI>()) home = h;
    while (!win->quitRequested()) {
        win->Step(game.scene());
        if (home && home->editorRequested) return true;
    }
    return false;
}

// The window: the game, and the level editor when the home screen's Editor button (or
// `inkguard edit`) opens it. Each screen has the window to itself: the game's session is closed
// while the editor runs (its controllers are the process's one set), and built afresh after.
int RunWindow(const CommonFlags& flags, const WindowFlags& window,
              std::optional<EditorStart> editFirst) {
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
    while (!win->quitRequested()) {
        if (editFirst) {
            EditorStart start = std::move(*editFirst);
            editFirst.reset();
            if (!RunEditor(*win, flags, std::move(start))) break;
        }
        int status = 0;
        if (!RunGame(*win, flags, status)) return status;
        if (!win->quitRequested()) {
            std::string why;
            EditorStart start;
            if (!LoadEditorStart({}, flags.dataDir, start, &why)) {
                std::cerr << "inkguard: " << why << "\n";
                return 1;
            }
            editFirst = std::move(start);
        }
    }
    return 0;
}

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
