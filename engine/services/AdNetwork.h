#pragma once
// The mobile ad network that a phone build reaches through its vendor SDK: banner, interstitial
// and rewarded ad objects with loads, shows and events.
//
// Every event is raised on the game's main thread, from the engine's queue of posted work at
// the start of a frame, one at a time: a handler never runs inside the call that caused it, and
// may change game state.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AdRequest {};

struct AdError {
    int code = 0;
    std::string message;
};

/// What one shown ad earned: an amount in millionths of the currency unit.
struct AdValue {
    int64_t valueMicros = 0;
    std::string currencyCode;
};

struct Reward {
    std::string type;
    double amount = 0;
};

/// Screen pixels.
struct AdSize {
    static constexpr int kFullWidth = -1;
    int width = 0;
    int height = 0;
};

enum class AdPosition { Top, Bottom };

/// Handlers connected to one kind of event, called in the order they were connected.
template <class... Args>
class AdEvent {
public:
    void Connect(std::function<void(const Args&...)> fn) { handlers_.push_back(std::move(fn)); }
    void Raise(const Args&... args) const {
        auto handlers = handlers_;  // a handler may connect more
        for (auto& h : handlers) h(args...);
    }

private:
    std::vector<std::function<void(const Args&...)>> handlers_;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    /// A loaded banner shows at once at its position.
    virtual void LoadAd(const AdRequest& request) = 0;
    /// Hides the banner for good; no event follows.
    virtual void Destroy() = 0;

    AdEvent<> OnAdLoaded;
    AdEvent<AdError> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;  // the player opened the banner's page
    AdEvent<> OnAdClosed;   // and came back
    AdEvent<AdValue> OnPaidEvent;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    /// Set when a load has succeeded; cleared when the ad is shown (an ad shows once).
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    /// No event follows.
    virtual void Destroy() = 0;

    AdEvent<> OnAdLoaded;
    AdEvent<AdError> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdClosed;
    AdEvent<AdValue> OnPaidEvent;
};

class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    /// The reward is earned only when the player watches to the end; the close comes either way.
    virtual void Show() = 0;

    AdEvent<> OnAdLoaded;
    AdEvent<AdError> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<AdError> OnAdFailedToShow;
    AdEvent<AdValue> OnPaidEvent;
    AdEvent<Reward> OnUserEarnedReward;
    AdEvent<> OnAdClosed;
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    /// Starts the network; `onComplete` runs (as an event) once it is ready for ads.
    virtual void Initialize(std::function<void()> onComplete) = 0;
    /// The banner size for a width (AdSize::kFullWidth: the whole screen width).
    virtual AdSize AnchoredAdaptiveBannerSize(int width) const = 0;
    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size,
                                                     AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) = 0;
    virtual std::shared_ptr<RewardedAd> CreateRewarded(const std::string& unitId) = 0;
    /// Whether a full-screen ad covers the game right now.
    virtual bool FullScreenShowing() const = 0;

    /// The network in use, or null when there is none.
    static AdNetwork* Current();
    static void SetCurrent(AdNetwork* network);
};

}  // namespace engine
