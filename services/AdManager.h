#pragma once
// The game's ad placements. The ad network is reached through engine/services; until its SDK
// has initialised and created the ads, every ad counts as not loaded and nothing is shown.
#include "engine/core/Scene.h"
#include "flow/Singleton.h"

enum class RewardType : int { skip = 0, hint = 1, getKey = 2 };

class AdManager : public engine::Behaviour {
public:
    static inline engine::Ref<AdManager> instance;
    RewardType rewardGet = RewardType::getKey;

    virtual bool adsLoaded() const { return _adsLoaded; }
    virtual void setAdsLoaded(bool v) { _adsLoaded = v; }

    void Awake() override;

    void RequestLoadAll();
    void showInterstitial();
    void showRewardVideo();
    bool InterstitialIsLoaded();
    bool VideoRewardIsLoaded();
    /// How many interstitials and rewarded videos were put on screen (for reports and tests).
    int interstitialsShown() const { return interstitialsShown_; }
    int rewardedShown() const { return rewardedShown_; }

private:
    bool _adsLoaded = false;
    int interstitialsShown_ = 0;
    int rewardedShown_ = 0;
};
