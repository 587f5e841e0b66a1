#pragma once
// The settings popup: the music and sound switches and its close button.
#include "engine/ui/Button.h"

class HomeUI;

class SettingUI : public engine::Behaviour {
public:
    engine::Ref<engine::Button> closeBtn;
    engine::Ref<engine::Button> musicOn;
    engine::Ref<engine::Button> musicOff;
    engine::Ref<engine::Button> soundOn;
    engine::Ref<engine::Button> soundOff;
    engine::Ref<HomeUI> homeUI;

    void Start() override;

private:
    void ChangeMusic();
    void ChangeSound();
    void ClosePopUp();
};
