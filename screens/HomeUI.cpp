/*
 * Runs the home screen. Start connects the buttons to their handlers and passes the stored music
 * and sound choices to the sound controller. The choices are read from the preference store each
 * time, so no copy is kept here, and a click stores the new value first, then updates the icons
 * and the controller.
 */
#include "screens/HomeUI.h"

#include "engine/platform/Prefs.h"
#include "flow/GameController.h"
#include "flow/LevelManager.h"
#include "flow/PrefKeys.h"
#include "screens/SoundController.h"

namespace {
// An unset button is skipped. The listener holds a Ref, not `self`, so a click after the screen is
// destroyed finds null and does nothing.
void Bind(const engine::Ref<engine::Button>& b, HomeUI* self, void (HomeUI::*fn)()) {
    if (!b) return;
    engine::Ref<HomeUI> ref(self);
    b->AddListener([ref, fn] {
        if (HomeUI* h = ref.get()) (h->*fn)();
    });
}
// `on` and `off` get opposite states: v = true shows the first and hides the second. Either may be
// unset.
void Show(const engine::Ref<engine::SceneObject>& on, const engine::Ref<engine::SceneObject>& off,
          bool v) {
    if (on) on->SetActive(v);
    if (off) off->SetActive(!v);
}
}  // namespace

bool HomeUI::isMusic() const { return engine::Prefs::Current().GetInt(PrefKeys::kMusic, 1) == 1; }
void HomeUI::setIsMusic(bool v) { engine::Prefs::Current().SetInt(PrefKeys::kMusic, v ? 1 : 0); }
bool HomeUI::isSound() const {
    return engine::Prefs::Current().GetInt(PrefKeys::kIsVibrate, 1) == 1;
}
void HomeUI::setIsSound(bool v) {
    engine::Prefs::Current().SetInt(PrefKeys::kIsVibrate, v ? 1 : 0);
}

void HomeUI::Start() {
    Bind(startBtn, this, &HomeUI::StartGame);
    Bind(shopBtn, this, &HomeUI::OpenShop);
    Bind(settingBtn, this, &HomeUI::OpenSetting);
    Bind(levelBtn, this, &HomeUI::OpenLevel);
    Bind(winAll, this, &HomeUI::WinAll);
    Bind(editorBtn, this, &HomeUI::OpenEditor);
    UiOnOff();
}

// Does not check for a sound controller, so one must exist by the time Start runs.
void HomeUI::UiOnOff() {
    SoundController::Instance()->setIsMusic(isMusic());
    SoundController::Instance()->setIsSound(isSound());
}

void HomeUI::StartGame() {
    SoundController::Instance()->OnClickButton();
    if (GameController::HasInstance()) GameController::Instance()->setPause(false);
    if (LevelManager::HasInstance()) {
        // Chosen before SpawnLevel, so that the spawn already works on the main set.
        LevelManager::Instance()->SetPlayingOwn(false);  // Play is the main set's
        LevelManager::Instance()->SpawnLevel();
    }
    gameObject().SetActive(false);
}

void HomeUI::OpenEditor() {
    SoundController::Instance()->OnClickButton();
    editorRequested = true;
}

void HomeUI::OpenShop() {
    if (!shopUI) return;
    SoundController::Instance()->OnClickButton();
    shopUI->SetActive(true);
}

void HomeUI::OpenLevel() {
    if (!levelUI) return;
    SoundController::Instance()->OnClickButton();
    levelUI->SetActive(true);
}

void HomeUI::OpenSetting() {
    SoundController::Instance()->OnClickButton();
    if (settingUI) settingUI->SetActive(true);
    isOpenSetting = !isOpenSetting;
    // The icons are set again on each call, from the stored choices.
    Show(musicOb, musicOffOb, isMusic());
    Show(soundOb, soundOffOb, isSound());
}

void HomeUI::OnClickMusic() {
    setIsMusic(!isMusic());
    bool on = isMusic();
    SoundController::Instance()->setIsMusic(on);
    Show(musicOb, musicOffOb, on);
}

void HomeUI::OnClickSound() {
    setIsSound(!isSound());
    bool on = isSound();
    Show(soundOb, soundOffOb, on);
    SoundController::Instance()->setIsSound(on);
    // Comes after setIsSound(on), so the click is requested once the controller has sound enabled;
    // turning sound off requests none.
    if (on) SoundController::Instance()->OnClickButton();
}

// Stores the number of levels as the unlocked count, then hides its own button.
void HomeUI::WinAll() {
    if (LevelManager::HasInstance())
        engine::Prefs::Current().SetInt(PrefKeys::kCountLvUnlock,
                                        LevelManager::Instance()->countLevel());
    if (winAll) winAll->gameObject().SetActive(false);
}
