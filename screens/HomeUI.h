/*
 * Declares the home screen: references filled in from a template, the handlers Start binds to the
 * buttons, and private accessors for the stored music and sound choices.
 */
#pragma once
// The home screen and its settings popup.
#include "engine/ui/Button.h"

class HomeUI : public engine::Behaviour {
public:
    engine::Ref<engine::Button> startBtn;
    engine::Ref<engine::Button> shopBtn;
    engine::Ref<engine::Button> settingBtn;
    engine::Ref<engine::Button> levelBtn;
    engine::Ref<engine::Button> winAll;
    engine::Ref<engine::Button> editorBtn;
    /// Set by the Editor button: the window leaves the game for the level editor.
    bool editorRequested = false;
    // shopUI and levelUI may stay unset: their handlers then return at once.
    engine::Ref<engine::SceneObject> shopUI;
    engine::Ref<engine::SceneObject> levelUI;
    engine::Ref<engine::SceneObject> settingUI;
    bool isOpenSetting = false;
    // Each pair shows one object at a time, the on or the off icon.
    engine::Ref<engine::SceneObject> musicOb;
    engine::Ref<engine::SceneObject> musicOffOb;
    engine::Ref<engine::SceneObject> soundOb;
    engine::Ref<engine::SceneObject> soundOffOb;

    void Start() override;

    void StartGame();
    void OpenShop();
    void OpenSetting();
    void OpenLevel();
    void OpenEditor();
    // Public because SettingUI forwards its switches here.
    void OnClickMusic();
    void OnClickSound();

private:
    void WinAll();
    void UiOnOff();
    bool isMusic() const;
    void setIsMusic(bool v);
    bool isSound() const;
    void setIsSound(bool v);
};
