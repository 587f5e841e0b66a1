#include "services/AdManager.h"

#include <algorithm>

#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/services/Attribution.h"
#include "engine/services/Settings.h"
#include "flow/GameController.h"
#include "flow/LevelManager.h"
#include "flow/TweenControl.h"
#include "screens/UIController.h"
#include "services/FireBaseController.h"

namespace {

std::string AdUnit(const char* placement) {
    const auto& settings = engine::Settings::Get();
    auto units = settings.find("adUnits");
    if (units == settings.end() || !units->is_object()) return "";
    auto it = units->find(placement);
    return it != units->end() && it->is_string() ? it->get<std::string>() : "";
}

engine::AdNetwork* Network() { return engine::AdNetwork::Current(); }

// The viewport that leaves the bottom strip to the banner (the part above 1 is clipped).
constexpr engine::Rect kViewportAboveBanner{0, 0.07f, 1, 1};

}  // namespace

template <class... A>
void AdManager::Connect(engine::AdEvent<A...>& event, void (AdManager::*handler)(const A&...)) {
    engine::Ref<AdManager> self(this);
    event.Connect([self, handler](const A&... args) {
        if (AdManager* m = self.get()) (m->*handler)(args...);
    });
}

void AdManager::Connect(engine::AdEvent<>& event, void (AdManager::*handler)()) {
    engine::Ref<AdManager> self(this);
    event.Connect([self, handler] {
        if (AdManager* m = self.get()) (m->*handler)();
    });
}

void AdManager::Awake() {
    if (KeepInstance(instance, *this)) InitAdmob();
}

void AdManager::InitAdmob() {
    if (engine::AdNetwork* network = Network()) {
        engine::Ref<AdManager> self(this);
        network->Initialize([self] {
            AdManager* m = self.get();
            if (!m) return;
            engine::Log::Info("Ad network initialised");
            m->RequestBanner();
            m->RequestInterstitial();
            m->CreateAndLoadRewardedAd();
        });
    }
    engine::Attribution::Current().Start(
        {engine::Settings::String("attributionAppToken"),
         engine::Settings::String("attributionEnvironment", "production")});
}

void AdManager::RequestBanner() {
    engine::AdNetwork* network = Network();
    if (!network) return;
    if (bannerView) bannerView->Destroy();
    engine::AdSize size = network->AnchoredAdaptiveBannerSize(engine::AdSize::kFullWidth);
    bannerView = network->CreateBanner(AdUnit("banner"), size, engine::AdPosition::Bottom);
    Connect(bannerView->OnPaidEvent, &AdManager::HandleAdPaidEvent);
    Connect(bannerView->OnAdLoaded, &AdManager::HandleOnAdLoaded);
    Connect(bannerView->OnAdFailedToLoad, &AdManager::HandleOnAdFailedToLoad);
    Connect(bannerView->OnAdOpening, &AdManager::HandleOnAdOpened);
    Connect(bannerView->OnAdClosed, &AdManager::HandleOnAdClosed);
    bannerView->LoadAd({});
}

void AdManager::RequestInterstitial() {
    engine::AdNetwork* network = Network();
    if (!network) return;
    // A load is on its way now: a retry still waiting would only replace it.
    if (retryTimer_) {
        TweenControl::GetInstance()->Kill(retryTimer_);
        retryTimer_ = 0;
    }
    if (interstitialAd) interstitialAd->Destroy();
    interstitialAd = network->CreateInterstitial(AdUnit("interstitial"));
    Connect(interstitialAd->OnAdLoaded, &AdManager::HandleInterstitialLoaded);
    Connect(interstitialAd->OnAdFailedToLoad, &AdManager::HandleInterstitialFailedToLoad);
    Connect(interstitialAd->OnAdOpening, &AdManager::HandleInterstitialOpened);
    Connect(interstitialAd->OnAdClosed, &AdManager::HandleInterstitialClosed);
    Connect(interstitialAd->OnPaidEvent, &AdManager::HandleAdPaidEvent);
    interstitialAd->LoadAd({});
}

void AdManager::RequestInter() {
    if (interstitialAd) interstitialAd->LoadAd({});
}

void AdManager::CreateAndLoadRewardedAd() {
    engine::AdNetwork* network = Network();
    if (!network) return;
    // The previous object lives on while it is on screen, and stays connected.
    rewardedAd = network->CreateRewarded(AdUnit("rewarded"));
    Connect(rewardedAd->OnAdLoaded, &AdManager::HandleRewardedAdLoaded);
    Connect(rewardedAd->OnAdOpening, &AdManager::HandleRewardedAdOpening);
    Connect(rewardedAd->OnAdFailedToShow, &AdManager::HandleRewardedAdFailedToShow);
    Connect(rewardedAd->OnPaidEvent, &AdManager::HandleAdPaidEvent);
    Connect(rewardedAd->OnUserEarnedReward, &AdManager::HandleUserEarnedReward);
    Connect(rewardedAd->OnAdClosed, &AdManager::HandleRewardedAdClosed);
    rewardedAd->LoadAd({});
}

void AdManager::RequestRewardVideo() {
    if (rewardedAd) rewardedAd->LoadAd({});
}

// A missing ad (the network has not started yet) counts as not loaded and asks for nothing.
bool AdManager::InterstitialIsLoaded() {
    if (!interstitialAd) return false;
    if (!interstitialAd->IsLoaded()) RequestInterstitial();
    return interstitialAd->IsLoaded();
}

bool AdManager::VideoRewardIsLoaded() {
    if (!rewardedAd) return false;
    if (!rewardedAd->IsLoaded()) RequestRewardVideo();
    return rewardedAd->IsLoaded();
}

void AdManager::RequestLoadAll() {
    if (adsLoaded()) return;
    engine::Log::Info("Load ads");
    GameController::Instance()->setPause(false);
    setAdsLoaded(true);
    if (!InterstitialIsLoaded()) RequestInter();
    if (!VideoRewardIsLoaded()) RequestRewardVideo();
}

namespace {
// A second full-screen ad asked for while one is up is ignored: it would pause the game again
// and log a click for an ad nobody sees.
bool FullScreenBusy(const char* what) {
    engine::AdNetwork* network = Network();
    if (!network || !network->FullScreenShowing()) return false;
    engine::Log::Info(std::string("An ad is on screen: ") + what + " ignored");
    return true;
}
}  // namespace

void AdManager::showInterstitial() {
    if (FullScreenBusy("interstitial")) return;
    if (!UIController::Instance()->CheckInternetConnection()) return;
    if (!InterstitialIsLoaded()) return;
    interstitialAd->Show();
    GameController::Instance()->setPause(true);
}

void AdManager::showRewardVideo() {
    if (FullScreenBusy("rewarded video")) return;
    if (!VideoRewardIsLoaded()) {
        // Online, the no-internet popup would be hidden again by the next frame's network
        // watch; the player is told that no video is ready instead.
        UIController* ui = UIController::Instance();
        if (ui->CheckInternetConnection())
            ui->ShowPopupNoVideo(true);
        else
            ui->ShowPopupNoInternet(true);
        return;
    }
    rewardedAd->Show();
    GameController::Instance()->setPause(true);
    if (FireBaseController::instance) FireBaseController::instance->LogClickReward();
}

void AdManager::HandleUserEarnedReward(const engine::Reward&) {
    GameController* gc = GameController::Instance();
    gc->countDowning = true;
    gc->ResetOver1Min();
    if (FireBaseController::instance) FireBaseController::instance->LogReward(true);
    switch (rewardGet) {
        case RewardType::getKey:
            gc->Unpause();
            gc->GetKeyWatchAds();
            engine::Log::Info("Key + Rewarded ad received reward");
            break;
        case RewardType::hint:
            gc->Unpause();
            UIController::Instance()->OpenTip();
            engine::Log::Info("hint + Rewarded ad received reward");
            break;
        default: {
            gc->Unpause();
            LevelManager* lm = LevelManager::Instance();
            lm->setIndexLevel(lm->indexLevel() + 1);
            gc->NextLevel(true);
            engine::Log::Info("Skip + Rewarded ad received reward");
            break;
        }
    }
}

void AdManager::HandleRewardedAdClosed() {
    // After a hint reward the pause belongs to the hint popup, which clears it when it closes.
    // A hint video closed before its end opened no popup, so nothing would ever clear it.
    if (rewardGet != RewardType::hint || !UIController::Instance()->GetStatusPopUpTip())
        GameController::Instance()->Unpause();
    engine::Log::Info("Closed reward");
}

void AdManager::HandleRewardedAdOpening() {
    CreateAndLoadRewardedAd();
    engine::Log::Info("HandleRewardedAdOpening event received");
}

void AdManager::HandleRewardedAdFailedToShow(const engine::AdError& error) {
    engine::Log::Info("HandleRewardedAdFailedToShow event received with message: " + error.message);
    GameController::Instance()->setPause(false);
}

void AdManager::HandleInterstitialClosed() {
    engine::Log::Info("Interstitial dismissed");
    GameController::Instance()->setPause(false);
    RequestInterstitial();
}

// Retried with a growing delay: at once and without limit, a network without fill would be
// asked again every frame for as long as it has none.
void AdManager::HandleInterstitialFailedToLoad(const engine::AdError& error) {
    engine::Log::Info("HandleInterstitialFailedToLoad event received with message: " +
                      error.message);
    retryDelay_ = retryDelay_ <= 0 ? 2 : std::min(retryDelay_ * 2, kMaxInterstitialRetrySeconds);
    if (retryTimer_) TweenControl::GetInstance()->Kill(retryTimer_);
    engine::Ref<AdManager> self(this);
    // Real time: the network's retries do not wait for the game's clock.
    retryTimer_ = TweenControl::GetInstance()->DelayCall(
        &gameObject(), retryDelay_,
        [self] {
            if (AdManager* m = self.get()) {
                m->retryTimer_ = 0;
                m->RequestInterstitial();
            }
        },
        {}, /*ignoreTimeScale=*/true);
}

void AdManager::HandleInterstitialLoaded() {
    retryDelay_ = 0;
    engine::Log::Info("HandleInterstitialLoaded event received");
}

void AdManager::HandleInterstitialOpened() {
    engine::Log::Info("HandleInterstitialOpened event received");
}

void AdManager::HandleRewardedAdLoaded() {
    engine::Log::Info("HandleRewardedAdLoaded event received");
}

void AdManager::HandleOnAdLoaded() {
    engine::Log::Info("HandleAdLoaded event received");
    if (engine::Camera* cam = engine::Camera::main()) cam->rect = kViewportAboveBanner;
}

void AdManager::HandleOnAdFailedToLoad(const engine::AdError& error) {
    engine::Log::Info("HandleFailedToReceiveAd event received with message: " + error.message);
}

void AdManager::HandleOnAdOpened() { engine::Log::Info("HandleAdOpened event received"); }
void AdManager::HandleOnAdClosed() { engine::Log::Info("HandleAdClosed event received"); }

// The amount keeps the precision of the millionths: single precision would turn 1,234,567
// millionths into 1.23456705.
void AdManager::HandleAdPaidEvent(const engine::AdValue& value) {
    engine::Log::Info("HandleAdPaidEvent event received with value " +
                      std::to_string(value.valueMicros) + " " + value.currencyCode);
    engine::Attribution::Current().TrackAdRevenue(
        {kRevenueSource, static_cast<double>(value.valueMicros) / 1'000'000.0, value.currencyCode});
}
