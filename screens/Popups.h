/*
 * Declares popups as components whose public references come from a template and whose private
 * handlers are attached in Start. The shop and the tips popup lift the pause when they close.
 */
#pragma once
// The small popups over the playing and home screens: keys shop, win popup, hint popup, and a
// confirmation popup that nothing opens.
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

class UIShop : public engine::Behaviour {
public:
    // All three show the same count; any of them may be unset.
    engine::Ref<engine::Label> keyCountTxt1;
    engine::Ref<engine::Label> keyCountTxt2;
    engine::Ref<engine::Label> keyCountTxt3;
    engine::Ref<engine::Button> closeBtn;
    engine::Ref<engine::Button> watchAdBtn;

    void Start() override;
    // Public so that code outside can refresh the count.
    void SetText();

private:
    void WatchAds();
    void ClosePopUp();
};

class UIWin : public engine::Behaviour {
public:
    engine::Ref<engine::Button> nextBtn;
    engine::Ref<engine::Button> watchAdBtn;

    void Start() override;

private:
    void NextLevek();
    void WatchAds();
};

class UIPopupTips : public engine::Behaviour {
public:
    engine::Ref<engine::Image> mainTipImage;
    engine::Ref<engine::Button> xBtn;
    engine::Ref<engine::Button> okBtn;

    void Start() override;
    void SetMainTipImage(const engine::Sprite& spriteTip);

private:
    void ClosePopUp();
    void ClosePopUpX();
};

// Holds references only: it has no Start, so the class attaches nothing to btnConfirm.
class PopupConfirm : public engine::Behaviour {
public:
    engine::Ref<engine::Label> txtPrice;
    engine::Ref<engine::Image> imageItem;
    engine::Ref<engine::Button> btnConfirm;
};
