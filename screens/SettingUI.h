#pragma once
// The settings popup and the layout-only holders of the home and playing screens.
#include "engine/ui/Button.h"
#include "flow/Singleton.h"
#include "screens/SoundController.h"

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

/// References to the playing screen's buttons; they act through their own bindings.
class MainButtonsUI : public engine::Behaviour {
public:
    engine::Ref<engine::Button> backBtn, shopBtn, resetBtn, addKeyBtn, hintByAdsBtn, hintByKeyBtn,
        skipBtn;
    engine::Ref<engine::SceneObject> levelUI, homeUI, hintUI;
    void Start() override {}
    void OnBack() {}
};

/// Keeps the one sound controller: a second one's object is destroyed when it is created.
class ButtonController : public Singleton<SoundController> {
public:
    engine::Ref<engine::Button> playBtn;
    engine::Ref<engine::Button> selectLevel;
};

class MenuEditor : public engine::Behaviour {};

/// Layout plumbing: buttons show or hide an object (its own by default) through bindings.
class ActiveSwitch : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> target;
    void Show() { Target().SetActive(true); }
    void Hide() { Target().SetActive(false); }
    void Toggle() { Target().SetActive(!Target().activeSelf()); }

private:
    engine::SceneObject& Target() { return target ? *target : gameObject(); }
};
