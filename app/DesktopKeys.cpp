#include "app/DesktopKeys.h"

#include "app/GameSession.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"

namespace {

// The popups of the game, topmost first, each with the button that closes it.
struct Closer {
    const char* popup;
    const char* button;
};
constexpr Closer kPopups[] = {
    {"NoInternetPopup", "CloseNoInternetButton"},
    {"NoVideoPopup", "CloseNoVideoButton"},
    {"ComingSoon", "ComingSoonOk"},
    {"PopupTips", "XButton"},
    {"Shop", "CloseButton"},
    {"RatePopup", "CloseButton"},
    {"SettingPopup", "CloseButton"},
};
// The screens, topmost first, and their way back (the home screen has none).
constexpr Closer kScreens[] = {
    {"PickLevelPanel", "BackButton"},
    {"HomePanel", ""},
    {"MainPanel", "HomeButton"},
};

engine::Button* ButtonUnder(engine::SceneObject& parent, const std::string& name) {
    if (name.empty()) return nullptr;
    for (engine::SceneObject* child : parent.transform().children()) {
        if (!child->activeSelf()) continue;
        if (child->name() == name)
            if (auto* b = child->GetComponent<engine::Button>()) return b;
        if (engine::Button* b = ButtonUnder(*child, name)) return b;
    }
    return nullptr;
}

// The first of `list` shown, and its button (null when none is shown).
engine::Button* Shown(GameSession& game, const Closer* begin, const Closer* end, bool& any) {
    for (const Closer* c = begin; c != end; ++c)
        if (engine::SceneObject* o = game.Find(c->popup)) {
            any = true;
            return ButtonUnder(*o, c->button);
        }
    return nullptr;
}

}  // namespace

bool HandleDesktopKeys(GameSession& game) {
    bool atTop = false;
    for (const engine::KeyPress& k : game.scene().input().keys()) {
        if (k.ctrl) continue;
        bool popup = false;
        engine::Button* close = Shown(game, std::begin(kPopups), std::end(kPopups), popup);
        if (k.key == engine::Key::Escape) {
            if (popup) {
                if (close) close->Click();
                continue;
            }
            bool screen = false;
            engine::Button* back = Shown(game, std::begin(kScreens), std::end(kScreens), screen);
            if (back)
                back->Click();
            else
                atTop = true;
        } else if (k.key == engine::Key::R && !popup) {
            if (engine::SceneObject* main = game.Find("MainPanel"))
                if (engine::Button* reset = ButtonUnder(*main, "ResetButton")) reset->Click();
        }
    }
    return atTop;
}
