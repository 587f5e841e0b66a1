/*
 * Switches the playing screen's panels, popups and labels on request, and remembers the first
 * title size and countdown height so that later changes start from them. ShowMain puts up the
 * level view with its title and logs the start, while SetString fills in the level's texts and
 * hint picture and ends in OpenHint, which picks the hint button. Screen objects may be unassigned
 * and are tested before use, but the level, game, drawing and sound managers must exist when a
 * method uses them.
 */
#include "screens/UIController.h"

#include <algorithm>
#include <chrono>

#include "drawing/DrawController.h"
#include "engine/platform/Http.h"
#include "engine/platform/Log.h"
#include "engine/platform/Network.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/UrlOpener.h"
#include "engine/services/Settings.h"
#include "engine/ui/RectTransform.h"
#include "flow/GameController.h"
#include "flow/LevelManager.h"
#include "flow/PrefKeys.h"
#include "screens/Popups.h"
#include "screens/SoundController.h"
#include "screens/TextFit.h"
#include "services/FireBaseController.h"

namespace {

// A name of 40 letters still fits the title in three lines at this size.
constexpr int kSmallestTitle = 30;
// The lines of question above the countdown where it stands in the screen.
constexpr int kQuestionLines = 2;

// An unassigned object is passed over, so optional buttons and popups need no test at each call.
void SetActive(const engine::Ref<engine::SceneObject>& o, bool v) {
    if (o) o->SetActive(v);
}

// "Level N" for the main set's levels; a level of one's own is known by its name.
std::string TitleOf(const LevelManager& lm, int index) {
    if (!lm.ownInPlay()) return "Level " + std::to_string(index + 1);
    if (std::string name = lm.OwnLevelName(index); !name.empty()) return ShownName(name);
    return "My level " + std::to_string(index + 1);
}

}  // namespace

void UIController::Start() { ShowMain(); }

void UIController::ShowMain() {
    DrawController::Instance()->Reset();
    SetActive(blockInput, false);
    LevelManager* lm = LevelManager::Instance();
    int index = lm->getIndexLevel();
    if (level) {
        // Taken once, before the first resize. Read again later, it could be a size already shrunk
        // for a long name, and titles would never grow back.
        if (titleSize_ == 0) titleSize_ = level->fontSize;
        const std::string title = TitleOf(*lm, index);
        level->fontSize = lm->ownInPlay()
                              ? FittingFontSize(*level, title, titleSize_, kSmallestTitle)
                              : titleSize_;
        level->setText(title);
    }
    if (popupTips) popupTips->gameObject().SetActive(false);
    if (FireBaseController::instance) {
        if (lm->ownInPlay())
            FireBaseController::instance->LogStartOwnLevel(lm->OwnLevelId(index));
        else
            FireBaseController::instance->LogStartLevel(lm->getIndexLevel() + 1);
    }
    SetActive(winPanelOb, false);
    SetActive(mainPanel, true);
    SetActive(fx_win, false);
    SetActive(pickLevelPanel, false);
}

void UIController::OpenHint() {
    // When a hint is offered, 0 keys turn on the button by video and 1 or more the button by key.
    // A main level offers one even without a picture.
    int k = GameController::Instance()->keyInStore();
    // A level of one's own without a hint picture offers no hint.
    const bool offered = hintPicture_ || !LevelManager::Instance()->ownInPlay();
    SetActive(btnHintByAds, offered && k < 1);
    SetActive(btnHintByKey, offered && k > 0);
    // The editor's Test sells nothing: no keys, and a hint and a skip without a video.
    const bool testing = LevelManager::Instance()->underTest;
    SetActive(btnKeys, !testing);
    // The badge is set both ways because the same buttons serve the test and normal play; a button
    // without such a child is skipped.
    for (const engine::Ref<engine::SceneObject>& button : {btnHintByAds, btnSkip})
        if (engine::SceneObject* badge = button ? button->transform().Find("VideoBadge") : nullptr)
            badge->SetActive(!testing);
}

void UIController::OnClickInfo() {
    engine::UrlOpener::Open(engine::Settings::String("infoPageUrl"));
}

void UIController::OnClickSkip() { engine::Log::Info("Skip"); }

void UIController::ShowWin() {
    SetActive(winPanelOb, true);
    SetActive(mainPanel, false);
    SetActive(fx_win, true);
}

void UIController::ActiveHome(bool value) { SetActive(homePanel, value); }

void UIController::OnClickHome() {
    LevelManager::Instance()->CloseLevel();
    ActiveHome(true);
}

void UIController::SetString(const std::string& des, const std::string& win,
                             const engine::Sprite& spriteUI) {
    if (lvDesText) lvDesText->setText(des);
    // The question hangs below the buttons, and the countdown stands below two lines of it: a
    // longer question moves the countdown down.
    auto* counter = counterText && lvDesText
                        ? counterText->gameObject().GetComponent<engine::RectTransform>()
                        : nullptr;
    if (counter) {
        // The height is read once and every move counts from it, so long questions do not push the
        // countdown lower level after level. A question of 4 lines with a line height of 50 puts
        // it 2 * 50 = 100 below counterY_; one or two lines put it back.
        if (!counterPlaced_) counterY_ = counter->anchoredPosition.y;
        counterPlaced_ = true;
        const int extra = std::max(0, LinesIn(*lvDesText, des) - kQuestionLines);
        counter->anchoredPosition.y =
            counterY_ - static_cast<float>(extra * LineHeight(*lvDesText));
    }
    if (winText) winText->setText(win);
    if (popupTips) popupTips->SetMainTipImage(spriteUI);
    // Must be set before OpenHint, which reads it to decide whether a level of one's own offers a
    // hint.
    hintPicture_ = spriteUI != nullptr;
    OpenHint();
}

void UIController::OpenTip() {
    GameController::Instance()->setPause(true);
    if (popupTips) popupTips->gameObject().SetActive(true);
}

bool UIController::GetStatusPopUpTip() const {
    return popupTips && popupTips->gameObject().activeSelf();
}

void UIController::SetCounterText(int timeSet) {
    // The countdown asks every frame; only this method changes the label, so the same number on
    // the same label changes nothing.
    const uint64_t label = counterText ? counterText->instanceId() : 0;
    // The label's id is compared too, so a replaced label gets its text even when the number is
    // unchanged. The starting id differs from the 0 for no label, so the first call passes.
    if (label == counterShownOn_ && timeSet == counterShown_) return;
    counterShownOn_ = label;
    counterShown_ = timeSet;
    if (timeSet <= 0) {
        if (counterText) counterText->gameObject().SetActive(false);
    } else if (counterText) {
        counterText->gameObject().SetActive(true);
        counterText->setText(std::to_string(timeSet));
    }
}

void UIController::ShowRatePopup() {
    SetActive(ratePop, true);
    // Opening the popup already stores 5; a star picked later overwrites it and Norate deletes it.
    engine::Prefs::Current().SetInt(PrefKeys::kRated, 5);
}

void UIController::RatePopUP(int number) {
    SoundController::Instance()->OnClickButton();
    // `number` counts from 0. With 2, stars 0 to 2 turn opaque and the others transparent, 3 is
    // stored and GotoRate opens nothing; with 3 or 4 it opens the store page, and the rating is
    // saved at once.
    if (number < 0 || number > 4) return;
    for (int i = 0; i < 5 && i < static_cast<int>(starImgs.size()); ++i) {
        if (auto& img = starImgs[static_cast<size_t>(i)])
            img->color = i <= number ? engine::Color::Bytes(255, 255, 255, 255)
                                     : engine::Color::Bytes(255, 255, 255, 0);
    }
    gotoStore = number >= 3;
    engine::Prefs::Current().SetInt(PrefKeys::kRated, number + 1);
    if (number >= 3) engine::Prefs::Current().Save();
}

void UIController::Norate() {
    SoundController::Instance()->OnClickButton();
    engine::Prefs::Current().DeleteKey(PrefKeys::kRated);
}

void UIController::GotoRate() {
    SoundController::Instance()->OnClickButton();
    if (gotoStore) engine::UrlOpener::Open(engine::Settings::String("storePageUrl"));
}

void UIController::ShowShop(bool value) {
    SetActive(shop, value);
    GameController::Instance()->Unpause();
}

bool UIController::CheckInternetConnection() const { return engine::Network::IsReachable(); }

void UIController::ShowPopupNoInternet(bool resumeGame) { SetActive(noInternetPopup, resumeGame); }

bool UIController::NoInternetShowed() const {
    return noInternetPopup && noInternetPopup->activeSelf();
}

void UIController::ShowPopupNoVideo(bool shown) { SetActive(noVideoPopup, shown); }

bool UIController::NoVideoShowed() const { return noVideoPopup && noVideoPopup->activeSelf(); }

void UIController::ShowObjTransfer() {
    // Switched off first, so that an object already active is activated afresh instead of being
    // left as it is.
    SetActive(objTransfer, false);
    SetActive(objTransfer, true);
}

void UIController::BlockInput(bool value) { SetActive(blockInput, value); }

bool UIController::Blocked() const { return blockInput && blockInput->activeSelf(); }

void UIController::ShowResult(bool value, bool win) {
    // Logged before the icon test, so a missing icon costs the sound but not the log entry. When
    // hiding, `win` must be the value used for showing, as only that icon is touched.
    if (value && FireBaseController::instance) FireBaseController::instance->LogEndLevel(win);
    const engine::Ref<engine::Image>& icon = win ? winIcon : loseIcon;
    if (!icon) return;
    if (value) SoundController::Instance()->PlaySound(win ? "V_sound" : "Fail_Sound");
    icon->gameObject().SetActive(value);
}

void UIController::ShowComingSoon(bool value) { SetActive(comingSoon, value); }

std::string UIController::GetHtmlFromUri(const std::string& resource) {
    engine::HttpResponse r = engine::Http::Get(resource, std::chrono::milliseconds(5000));
    // An empty result means a rejected status or an empty body; the caller cannot tell which. A
    // body under 80 bytes is returned whole.
    if (r.status < 200 || r.status > 298) return "";
    return r.body.substr(0, 80);
}
