#pragma once
// Owns every panel, label and popup of the playing screen; the rest of the game changes them
// only through it.
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "flow/Singleton.h"

class UIPopupTips;

class UIController : public Singleton<UIController> {
public:
    engine::Ref<engine::SceneObject> homePanel;
    engine::Ref<engine::SceneObject> winPanelOb;
    engine::Ref<engine::SceneObject> mainPanel;
    engine::Ref<engine::SceneObject> pickLevelPanel;
    engine::Ref<engine::Label> level;
    engine::Ref<engine::Label> counterText;
    engine::Ref<engine::Label> lvDesText;
    engine::Ref<engine::Label> winText;
    std::vector<engine::Ref<engine::Image>> starImgs;
    bool gotoStore = true;
    engine::Ref<engine::SceneObject> fx_win;
    engine::Ref<engine::SceneObject> ratePop;
    engine::Ref<engine::SceneObject> noInternetPopup;
    /// Online, but no video is ready: says so until the player closes it. May be absent.
    engine::Ref<engine::SceneObject> noVideoPopup;
    engine::Ref<engine::SceneObject> objTransfer;
    engine::Ref<engine::SceneObject> blockInput;
    engine::Ref<engine::SceneObject> comingSoon;
    engine::Ref<engine::SceneObject> shop;
    engine::Ref<engine::SceneObject> btnHintByAds;
    engine::Ref<engine::SceneObject> btnHintByKey;
    /// The keys button (it opens the shop), may be absent: not shown in the editor's Test.
    engine::Ref<engine::SceneObject> btnKeys;
    /// The skip button, may be absent.
    engine::Ref<engine::SceneObject> btnSkip;
    engine::Ref<engine::Image> loseIcon;
    engine::Ref<engine::Image> winIcon;
    engine::Ref<engine::Button> btnCloseNoInternet;
    engine::Ref<UIPopupTips> popupTips;

    void Start() override;

    void ShowMain();
    void OpenHint();
    void OnClickInfo();
    void OnClickRestart() {}
    void OnClickSkip();
    void ShowWin();
    void ActiveHome(bool value);
    /// The in-level home button: the level is left undecided and the home screen shown.
    void OnClickHome();
    void SetString(const std::string& des, const std::string& win, const engine::Sprite& spriteUI);
    void OpenTip();
    bool GetStatusPopUpTip() const;
    void SetCounterText(int timeSet);
    void ShowRatePopup();
    void RatePopUP(int number);
    void Norate();
    void GotoRate();
    void ShowShop(bool value);
    bool CheckInternetConnection() const;
    void ShowPopupNoInternet(bool resumeGame);
    bool NoInternetShowed() const;
    /// Shows or hides the no-video popup (the network watch leaves it alone).
    void ShowPopupNoVideo(bool shown);
    bool NoVideoShowed() const;
    void ShowObjTransfer();
    void BlockInput(bool value);
    bool Blocked() const;
    void ShowResult(bool value, bool win);
    void ShowComingSoon(bool value);
    std::string GetHtmlFromUri(const std::string& resource);

private:
    int titleSize_ = 0;           // the title's font size as the screen was made
    float counterY_ = 0;          // where the countdown stands below a question of two lines
    bool hintPicture_ = false;    // whether the level shown has a hint picture
    bool counterPlaced_ = false;  // whether counterY_ was taken from the screen yet
    // What SetCounterText last showed, and on which label (its instance id, 0 for none).
    uint64_t counterShownOn_ = ~uint64_t{0};
    int counterShown_ = 0;
};
