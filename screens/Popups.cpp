/*
 * Connects the popups' buttons to their handlers. Each handler plays its sound first, then acts on
 * the game controller, and the closing ones also deactivate the popup's own object. Both
 * controllers are used without a check, so they must exist whenever a button can be clicked.
 */
#include "screens/Popups.h"

#include "engine/ui/RectTransform.h"
#include "flow/GameController.h"
#include "screens/SoundController.h"

namespace {
// Handlers capture a Ref: a popup may be destroyed while its buttons live on.
template <class T, class Fn>
void Bind(const engine::Ref<engine::Button>& button, T* self, Fn fn) {
    if (!button) return;
    engine::Ref<T> ref(self);
    button->AddListener([ref, fn] {
        if (T* t = ref.get()) (t->*fn)();
    });
}
}  // namespace

void UIShop::Start() {
    Bind(closeBtn, this, &UIShop::ClosePopUp);
    Bind(watchAdBtn, this, &UIShop::WatchAds);
}

// Reads the key count once and writes it to each label that is set. Nothing here repeats this when
// the count changes, so it has to be called again.
void UIShop::SetText() {
    std::string count = std::to_string(GameController::Instance()->keyInStore());
    for (auto* label : {&keyCountTxt1, &keyCountTxt2, &keyCountTxt3})
        if (*label) (*label)->setText(count);
}

void UIShop::WatchAds() {
    SoundController::Instance()->OnClickButton();
    GameController::Instance()->OnWatchAdsGetKey();
}

void UIShop::ClosePopUp() {
    SoundController::Instance()->OnClickClose();
    GameController::Instance()->Unpause();
    gameObject().SetActive(false);
}

void UIWin::Start() {
    Bind(nextBtn, this, &UIWin::NextLevek);
    Bind(watchAdBtn, this, &UIWin::WatchAds);
}

void UIWin::NextLevek() {
    SoundController::Instance()->OnClickButton();
    GameController::Instance()->NextLevel(false);
    // Asks for the looping home theme; if that clip is already on the music source, it plays on
    // without a restart.
    SoundController::Instance()->Playtheme(ScreenState::HOME);
}

void UIWin::WatchAds() {
    SoundController::Instance()->OnClickButton();
    GameController::Instance()->OnWatchAdsGetKey();
}

void UIPopupTips::Start() {
    Bind(xBtn, this, &UIPopupTips::ClosePopUpX);
    Bind(okBtn, this, &UIPopupTips::ClosePopUp);
}

// The image takes the new sprite's own size, so tips of different sizes are not stretched to the
// previous one.
void UIPopupTips::SetMainTipImage(const engine::Sprite& spriteTip) {
    if (!mainTipImage) return;
    mainTipImage->sprite = spriteTip;
    mainTipImage->SetNativeSize();
}

void UIPopupTips::ClosePopUp() {
    SoundController::Instance()->OnClickButton();
    gameObject().SetActive(false);
    GameController::Instance()->setPause(false);
}

// Does the same as ClosePopUp except for the sound.
void UIPopupTips::ClosePopUpX() {
    SoundController::Instance()->OnClickClose();
    gameObject().SetActive(false);
    GameController::Instance()->setPause(false);
}
