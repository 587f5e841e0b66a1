/*
 * Connects the settings popup's buttons. The on and off buttons of a pair share one handler, which
 * passes the click to HomeUI, where the choice is stored and the icons are switched.
 */
#include "screens/SettingUI.h"

#include "screens/HomeUI.h"
#include "screens/SoundController.h"

void SettingUI::Start() {
    engine::Ref<SettingUI> self(this);
    auto bind = [&](const engine::Ref<engine::Button>& b, void (SettingUI::*fn)()) {
        if (b)
            b->AddListener([self, fn] {
                if (SettingUI* s = self.get()) (s->*fn)();
            });
    };
    bind(closeBtn, &SettingUI::ClosePopUp);
    bind(musicOn, &SettingUI::ChangeMusic);
    bind(musicOff, &SettingUI::ChangeMusic);
    bind(soundOn, &SettingUI::ChangeSound);
    bind(soundOff, &SettingUI::ChangeSound);
}

void SettingUI::ChangeMusic() {
    SoundController::Instance()->OnClickButton();
    if (homeUI) homeUI->OnClickMusic();
}

// Plays no click itself: HomeUI::OnClickSound requests one, and only when sound is turned on.
void SettingUI::ChangeSound() {
    if (homeUI) homeUI->OnClickSound();
}

void SettingUI::ClosePopUp() {
    SoundController::Instance()->OnClickClose();
    gameObject().SetActive(false);
}
