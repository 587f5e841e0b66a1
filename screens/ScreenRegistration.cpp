/*
 * Gives the screen components the names by which content refers to them. One function walks
 * through the types: Register names a type, and the chained Field and Method calls name the
 * members that content may fill in or bind a button to. The registry is shared and reached through
 * TypeRegistry::Get, so this has to run before a layout that uses these names is loaded. It
 * creates no component itself.
 */
#include "screens/ScreenRegistration.h"

#include "engine/audio/AudioRegistration.h"
#include "engine/content/TypeRegistry.h"
#include "engine/render/RenderRegistration.h"
#include "engine/ui/UiRegistration.h"
#include "screens/ActiveSwitch.h"
#include "screens/ButtonController.h"
#include "screens/HomeUI.h"
#include "screens/LoadingBar.h"
#include "screens/MainButtonsUI.h"
#include "screens/MenuEditor.h"
#include "screens/Popups.h"
#include "screens/SaveNotice.h"
#include "screens/SettingUI.h"
#include "screens/SoundController.h"
#include "screens/SpineAnimationWorldOT.h"
#include "screens/UICharacterAnimation.h"
#include "screens/UIController.h"
#include "screens/UILevelPickup.h"
#include "screens/Vibrate.h"

// Each string stands apart from its member pointer. The compiler checks the pointer, so renaming a
// member fails to build until this list follows; it cannot check the string, which has to match
// what the content says. A member added to a class stays out of reach of content until it gets a
// line here.
void RegisterScreenTypes() {
    using engine::RegisterEnum;
    auto& r = engine::TypeRegistry::Get();
    // Spellings such as RatePopUP, Norate and fx_win are part of the names content uses. Tidying
    // one here means changing the content that mentions it as well.
    r.Register<UIController>("UIController")
        .Field("homePanel", &UIController::homePanel)
        .Field("winPanelOb", &UIController::winPanelOb)
        .Field("mainPanel", &UIController::mainPanel)
        .Field("pickLevelPanel", &UIController::pickLevelPanel)
        .Field("level", &UIController::level)
        .Field("counterText", &UIController::counterText)
        .Field("lvDesText", &UIController::lvDesText)
        .Field("winText", &UIController::winText)
        .Field("starImgs", &UIController::starImgs)
        .Field("gotoStore", &UIController::gotoStore)
        .Field("fx_win", &UIController::fx_win)
        .Field("ratePop", &UIController::ratePop)
        .Field("noInternetPopup", &UIController::noInternetPopup)
        .Field("noVideoPopup", &UIController::noVideoPopup)
        .Field("objTransfer", &UIController::objTransfer)
        .Field("blockInput", &UIController::blockInput)
        .Field("comingSoon", &UIController::comingSoon)
        .Field("shop", &UIController::shop)
        .Field("btnHintByAds", &UIController::btnHintByAds)
        .Field("btnHintByKey", &UIController::btnHintByKey)
        .Field("btnKeys", &UIController::btnKeys)
        .Field("btnSkip", &UIController::btnSkip)
        .Field("loseIcon", &UIController::loseIcon)
        .Field("winIcon", &UIController::winIcon)
        .Field("btnCloseNoInternet", &UIController::btnCloseNoInternet)
        .Field("popupTips", &UIController::popupTips)
        .Method("ShowShop", &UIController::ShowShop)
        .Method("ShowComingSoon", &UIController::ShowComingSoon)
        .Method("RatePopUP", &UIController::RatePopUP)
        .Method("Norate", &UIController::Norate)
        .Method("GotoRate", &UIController::GotoRate)
        .Method("OnClickInfo", &UIController::OnClickInfo)
        .Method("OnClickRestart", &UIController::OnClickRestart)
        .Method("OnClickSkip", &UIController::OnClickSkip)
        .Method("ActiveHome", &UIController::ActiveHome)
        .Method("OnClickHome", &UIController::OnClickHome)
        .Method("ShowPopupNoInternet", &UIController::ShowPopupNoInternet)
        .Method("ShowPopupNoVideo", &UIController::ShowPopupNoVideo);
    // The three key count labels are separate fields, not a list, so a further one needs its own
    // member and its own line.
    r.Register<UIShop>("UIShop")
        .Field("keyCountTxt1", &UIShop::keyCountTxt1)
        .Field("keyCountTxt2", &UIShop::keyCountTxt2)
        .Field("keyCountTxt3", &UIShop::keyCountTxt3)
        .Field("closeBtn", &UIShop::closeBtn)
        .Field("watchAdBtn", &UIShop::watchAdBtn);
    // watchAdBtn is also a field of UIShop. Names belong to the type whose chain they stand in, so
    // the two do not clash.
    r.Register<UIWin>("UIWin")
        .Field("nextBtn", &UIWin::nextBtn)
        .Field("watchAdBtn", &UIWin::watchAdBtn);
    // The leading underscore of _rect belongs to the content name too.
    r.Register<SpineAnimationWorldOT>("SpineAnimationWorldOT")
        .Field("ske", &SpineAnimationWorldOT::ske)
        .Field("_rect", &SpineAnimationWorldOT::_rect);
    // Cheer is the one method listed, so it is the one a binding can name; the other entries are
    // values for content to set.
    r.Register<UICharacterAnimation>("UICharacterAnimation")
        .Field("skeletonAnim", &UICharacterAnimation::skeletonAnim)
        .Field("skinName", &UICharacterAnimation::skinName)
        .Field("idleAnim", &UICharacterAnimation::idleAnim)
        .Field("cheerAnim", &UICharacterAnimation::cheerAnim)
        .Field("cheerOnEnable", &UICharacterAnimation::cheerOnEnable)
        .Field("cheersInRow", &UICharacterAnimation::cheersInRow)
        .Field("idleRoundsBetween", &UICharacterAnimation::idleRoundsBetween)
        .Method("Cheer", &UICharacterAnimation::Cheer);
    // Either reference may be left unset, since UpdateProgress tests both before use. The
    // inherited onFinish is a std::function and is not listed, so it has to be set from code, as
    // does the progress through SetProgress.
    r.Register<LoadingBar>("LoadingBar")
        .Field("fillRect", &LoadingBar::fillRect)
        .Field("percentTxt", &LoadingBar::percentTxt);
    // Only methods are listed: content can bind to this component but has no field to fill in.
    r.Register<Vibrate>("Vibrate")
        .Method("OnVibration", &Vibrate::OnVibration)
        .Method("OnandOff", &Vibrate::OnandOff);
    r.Register<UIPopupTips>("UIPopupTips")
        .Field("mainTipImage", &UIPopupTips::mainTipImage)
        .Field("xBtn", &UIPopupTips::xBtn)
        .Field("okBtn", &UIPopupTips::okBtn);
    r.Register<PopupConfirm>("PopupConfirm")
        .Field("txtPrice", &PopupConfirm::txtPrice)
        .Field("imageItem", &PopupConfirm::imageItem)
        .Field("btnConfirm", &PopupConfirm::btnConfirm);
    // MainTheme starts with a capital, unlike the two fields after it, and content has to write it
    // that way.
    r.Register<SoundController>("SoundController")
        .Field("MainTheme", &SoundController::MainTheme)
        .Field("music", &SoundController::music)
        .Field("sfx", &SoundController::sfx)
        .Method("ChangeThemeHome", &SoundController::ChangeThemeHome)
        .Method("OnClickButton", &SoundController::OnClickButton);
    // The musicOb and musicOffOb pair and the soundOb and soundOffOb pair are four independent
    // references; nothing here ties the halves of a pair together.
    r.Register<HomeUI>("HomeUI")
        .Field("startBtn", &HomeUI::startBtn)
        .Field("shopBtn", &HomeUI::shopBtn)
        .Field("settingBtn", &HomeUI::settingBtn)
        .Field("levelBtn", &HomeUI::levelBtn)
        .Field("winAll", &HomeUI::winAll)
        .Field("editorBtn", &HomeUI::editorBtn)
        .Field("shopUI", &HomeUI::shopUI)
        .Field("levelUI", &HomeUI::levelUI)
        .Field("settingUI", &HomeUI::settingUI)
        .Field("musicOb", &HomeUI::musicOb)
        .Field("musicOffOb", &HomeUI::musicOffOb)
        .Field("soundOb", &HomeUI::soundOb)
        .Field("soundOffOb", &HomeUI::soundOffOb);
    // Without notice, Update returns at once and nothing is shown. Without label the notice still
    // opens, with whatever text it already has. showSeconds starts at 6 in the class. The private
    // shown_ and left_ are run-time state and stay out of the list.
    r.Register<SaveNotice>("SaveNotice")
        .Field("notice", &SaveNotice::notice)
        .Field("showSeconds", &SaveNotice::showSeconds)
        .Field("label", &SaveNotice::label)
        .Field("keptElsewhereText", &SaveNotice::keptElsewhereText);
    r.Register<SettingUI>("SettingUI")
        .Field("closeBtn", &SettingUI::closeBtn)
        .Field("musicOn", &SettingUI::musicOn)
        .Field("musicOff", &SettingUI::musicOff)
        .Field("soundOn", &SettingUI::soundOn)
        .Field("soundOff", &SettingUI::soundOff)
        .Field("homeUI", &SettingUI::homeUI);
    // These are references only. OnBack has an empty body and is not listed, so a binding cannot
    // name it here.
    r.Register<MainButtonsUI>("MainButtonsUI")
        .Field("backBtn", &MainButtonsUI::backBtn)
        .Field("shopBtn", &MainButtonsUI::shopBtn)
        .Field("resetBtn", &MainButtonsUI::resetBtn)
        .Field("addKeyBtn", &MainButtonsUI::addKeyBtn)
        .Field("hintByAdsBtn", &MainButtonsUI::hintByAdsBtn)
        .Field("hintByKeyBtn", &MainButtonsUI::hintByKeyBtn)
        .Field("skipBtn", &MainButtonsUI::skipBtn)
        .Field("levelUI", &MainButtonsUI::levelUI)
        .Field("homeUI", &MainButtonsUI::homeUI)
        .Field("hintUI", &MainButtonsUI::hintUI);
    // The class derives from Singleton<SoundController>, yet it is registered under its own name
    // and with its own two fields; nothing of SoundController comes along.
    r.Register<ButtonController>("ButtonController")
        .Field("playBtn", &ButtonController::playBtn)
        .Field("selectLevel", &ButtonController::selectLevel);
    // Has no members to list, but still needs its name here for a layout to place it.
    r.Register<MenuEditor>("MenuEditor");
    // target may stay unset: Target() then falls back to the component's own object. With a target
    // set, Toggle turns an active one off and an inactive one on, judged by the object's own flag,
    // activeSelf.
    r.Register<ActiveSwitch>("ActiveSwitch")
        .Field("target", &ActiveSwitch::target)
        .Method("Show", &ActiveSwitch::Show)
        .Method("Hide", &ActiveSwitch::Hide)
        .Method("Toggle", &ActiveSwitch::Toggle);
    // A component type of its own, registered separately from UILevelPickup below, so an item's
    // labels, images and button are filled in on the item itself.
    r.Register<LevelUIItem>("LevelUIItem")
        .Field("numberText", &LevelUIItem::numberText)
        .Field("nameText", &LevelUIItem::nameText)
        .Field("thisStateImg", &LevelUIItem::thisStateImg)
        .Field("done", &LevelUIItem::done)
        .Field("doing", &LevelUIItem::doing)
        .Field("tickImg", &LevelUIItem::tickImg)
        .Field("flagImg", &LevelUIItem::flagImg)
        .Field("lockImg", &LevelUIItem::lockImg)
        .Field("btnPlay", &LevelUIItem::btnPlay);
    // shopBtn, backBtn, shopUI and homeUI also occur under MainButtonsUI; they are separate
    // members, and setting one type's field leaves the other's alone.
    r.Register<UILevelPickup>("UILevelPickup")
        .Field("shopBtn", &UILevelPickup::shopBtn)
        .Field("backBtn", &UILevelPickup::backBtn)
        .Field("blockItem", &UILevelPickup::blockItem)
        .Field("contentTrans", &UILevelPickup::contentTrans)
        .Field("levelProcess", &UILevelPickup::levelProcess)
        .Field("shopUI", &UILevelPickup::shopUI)
        .Field("homeUI", &UILevelPickup::homeUI)
        .Field("levelsTab", &UILevelPickup::levelsTab)
        .Field("myLevelsTab", &UILevelPickup::myLevelsTab)
        .Field("pickTitle", &UILevelPickup::pickTitle)
        .Field("emptyOwn", &UILevelPickup::emptyOwn);
}
