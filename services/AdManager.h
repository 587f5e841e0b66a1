#pragma once
// The game's ad placements: the banner at the bottom of the screen, the interstitial between
// levels and the rewarded video, and the start of the attribution service. It shows the two
// full-screen ads when the game asks, pauses the game while one is up, and turns an earned
// reward into a skip, a hint or a key. Every paid event goes to attribution as ad revenue.
//
// The ad objects exist only once the network's initialisation has completed; until then every
// ad counts as not loaded and nothing is requested for it.
#include <memory>

#include "engine/core/Scene.h"
#include "engine/services/AdNetwork.h"
#include "flow/Singleton.h"

enum class RewardType : int { skip = 0, hint = 1, getKey = 2 };

class AdManager : public engine::Behaviour {
public:
    static inline engine::Ref<AdManager> instance;
    /// The effect of the next earned reward; the game controller sets it before each request.
    RewardType rewardGet = RewardType::getKey;
    std::shared_ptr<engine::BannerView> bannerView;
    std::shared_ptr<engine::InterstitialAd> interstitialAd;
    std::shared_ptr<engine::RewardedAd> rewardedAd;

    virtual bool adsLoaded() const { return _adsLoaded; }
    virtual void setAdsLoaded(bool v) { _adsLoaded = v; }

    /// The revenue source sent with every ad-revenue report.
    static constexpr const char* kRevenueSource = "admob_sdk";
    /// Interstitial load failures are retried after 2 s, then 4, 8, ... up to this.
    static constexpr float kMaxInterstitialRetrySeconds = 64;

    void Awake() override;

    void RequestLoadAll();
    void showInterstitial();
    void showRewardVideo();
    bool InterstitialIsLoaded();
    bool VideoRewardIsLoaded();
    void RequestInterstitial();
    void RequestInter();
    void CreateAndLoadRewardedAd();
    void RequestRewardVideo();

    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const engine::AdError& error);
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(const engine::AdError& error);
    void HandleInterstitialOpened();
    void HandleInterstitialClosed();
    void HandleRewardedAdLoaded();
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const engine::AdError& error);
    void HandleUserEarnedReward(const engine::Reward& reward);
    void HandleRewardedAdClosed();
    void HandleAdPaidEvent(const engine::AdValue& value);

    /// The delay before the next interstitial retry, seconds (0 while loads succeed).
    float interstitialRetryDelay() const { return retryDelay_; }

private:
    void InitAdmob();
    void RequestBanner();
    /// Connects an event to a handler through a reference that empties with the manager.
    template <class... A>
    void Connect(engine::AdEvent<A...>& event, void (AdManager::*handler)(const A&...));
    void Connect(engine::AdEvent<>& event, void (AdManager::*handler)());

    bool _adsLoaded = false;
    float retryDelay_ = 0;
    engine::TimerId retryTimer_ = 0;
};
