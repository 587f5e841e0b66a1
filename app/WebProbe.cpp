#include "app/WebProbe.h"

#ifdef __EMSCRIPTEN__
#include <cstdio>
#include <emscripten.h>

#include "app/GameSession.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "flow/LevelManager.h"

namespace {

GameSession* g_game = nullptr;
char g_answer[64];

// "X Y": canvas pixels, origin top-left.
const char* Point(float x, float y) {
    const float height = static_cast<float>(g_game->scene().input().screenHeight);
    std::snprintf(g_answer, sizeof g_answer, "%.1f %.1f", x, height - y);
    return g_answer;
}

}  // namespace

extern "C" {

/// The centre of the active, clickable button on the object called `name`; "" when none is.
EMSCRIPTEN_KEEPALIVE const char* inkguard_probe_button(const char* name) {
    if (!g_game) return "";
    engine::SceneObject* o = g_game->Find(name);
    if (!o || !o->activeInHierarchy()) return "";
    auto* button = o->GetComponent<engine::Button>();
    auto* rect = o->GetComponent<engine::RectTransform>();
    if (!button || !rect || !button->enabled() || !button->interactable) return "";
    engine::Rect r = rect->ScreenRect();
    return Point(r.x + r.width / 2, r.y + r.height / 2);
}

/// Where the world point (x, y) of the level is drawn now.
EMSCRIPTEN_KEEPALIVE const char* inkguard_probe_world(float x, float y) {
    engine::Camera* cam = engine::Camera::main();
    if (!g_game || !cam) return "";
    engine::Vec3 s = cam->WorldToScreenPoint({x, y, 0});
    return Point(s.x, s.y);
}

/// 1 when an object called `name` is active in the scene, else 0.
EMSCRIPTEN_KEEPALIVE int inkguard_probe_active(const char* name) {
    if (!g_game) return 0;
    engine::SceneObject* o = g_game->Find(name);
    return o && o->activeInHierarchy() ? 1 : 0;
}

/// The number of the level the game plays next (1 for the first); 0 before the game is built.
EMSCRIPTEN_KEEPALIVE int inkguard_probe_level() {
    LevelManager* lm = g_game ? LevelManager::Instance() : nullptr;
    return lm ? lm->indexLevel() + 1 : 0;
}

}  // extern "C"

void SetProbedGame(GameSession* game) { g_game = game; }

#else

void SetProbedGame(GameSession*) {}

#endif
