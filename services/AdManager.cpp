#include "services/AdManager.h"

#include "engine/platform/Log.h"
#include "flow/GameController.h"
#include "screens/UIController.h"

void AdManager::Awake() { KeepInstance(instance, *this); }

// No ad network is connected yet: every ad object is missing, so it counts as not loaded and
// nothing is requested for it.
bool AdManager::InterstitialIsLoaded() { return false; }
bool AdManager::VideoRewardIsLoaded() { return false; }

void AdManager::RequestLoadAll() {
    if (adsLoaded()) return;
    engine::Log::Info("Load ads");
    GameController::Instance()->setPause(false);
    setAdsLoaded(true);
    InterstitialIsLoaded();
    VideoRewardIsLoaded();
}

void AdManager::showInterstitial() {
    if (!UIController::Instance()->CheckInternetConnection()) return;
    if (!InterstitialIsLoaded()) return;
    ++interstitialsShown_;
    GameController::Instance()->setPause(true);
}

void AdManager::showRewardVideo() {
    if (!VideoRewardIsLoaded()) {
        UIController::Instance()->ShowPopupNoInternet(true);
        return;
    }
    ++rewardedShown_;
    GameController::Instance()->setPause(true);
}
