#pragma once
// The local ad network. Loads finish after a latency and fill with a probability (both from
// the "adNetwork" object of settings.json, and changeable by scripts); a load fails while the
// network is unreachable. A shown full-screen ad covers the game until the player closes it:
// the game's scaled clock stands still meanwhile, as a phone app's does while an ad's own
// screen is in front. The front end draws what fullScreen() and banner() describe and calls
// CloseShowing when the player presses the close control. Every shown ad is followed by a paid
// event. Timers run in real (unscaled) time on the scene's timer queue; events go through the
// scene's posted-work queue.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/services/AdNetwork.h"

namespace engine {

class Scene;

enum class AdFormat { Banner = 0, Interstitial = 1, Rewarded = 2 };
/// "banner", "interstitial", "rewarded".
const char* AdFormatName(AdFormat format);
bool ParseAdFormat(const std::string& name, AdFormat& out);

struct AdNetworkConfig {
    double fill = 1.0;               // chance that a load fills, 0 to 1
    double latencySeconds = 1.0;     // how long a load takes
    double initSeconds = 0.3;        // how long the network takes to start
    double interstitialSeconds = 5;  // before an interstitial can be closed
    double rewardedSeconds = 15;     // the video a reward asks to watch
    float bannerHeight = 0.07f;      // of the screen height (the game leaves this strip free)
    std::string currency = "USD";
    int64_t paidMicros[3] = {1200, 14500, 23750};  // by AdFormat
    Reward reward{"key", 1};

    /// From the "adNetwork" object of the settings; a bad member is logged with its JSON path
    /// and keeps its default.
    static AdNetworkConfig FromSettings(const nlohmann::json& settings);
};

class LocalAdNetwork : public AdNetwork {
public:
    /// `scene` must outlive every call into the network; `seed` drives fill and creatives.
    LocalAdNetwork(Scene& scene, AdNetworkConfig config, uint64_t seed);
    ~LocalAdNetwork() override;
    LocalAdNetwork(const LocalAdNetwork&) = delete;
    LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;

    void Initialize(std::function<void()> onComplete) override;
    AdSize AnchoredAdaptiveBannerSize(int width) const override;
    std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size,
                                             AdPosition position) override;
    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) override;
    std::shared_ptr<RewardedAd> CreateRewarded(const std::string& unitId) override;
    bool FullScreenShowing() const override;

    const AdNetworkConfig& config() const;
    /// Applies to loads that finish from now on.
    void SetFill(double fill);
    void SetLatency(double seconds);
    /// The next `count` loads of a format fail with `message`.
    void FailNextLoads(AdFormat format, int count, std::string message);

    /// The full-screen ad in front, for the front end.
    struct FullScreenView {
        AdFormat format;
        uint32_t creative;  // picks the artwork
        double duration;    // seconds of the countdown
        double elapsed;     // seconds shown so far
        bool ended;         // the countdown is over (a rewarded ad has earned its reward)
    };
    std::optional<FullScreenView> fullScreen() const;
    /// The banner on screen: its creative and the strip of the screen it covers.
    struct BannerState {
        uint32_t creative;
        float heightFraction;
        AdPosition position;
    };
    std::optional<BannerState> banner() const;
    /// Grows whenever what fullScreen() or banner() describe changes, but for the showing ad's
    /// elapsed time, which runs on by itself.
    uint64_t viewChanges() const;

    /// Runs the showing ad's countdown to its end now. False when nothing shows.
    bool FinishShowing();
    /// The player's close: false when nothing shows, or when an interstitial's countdown still
    /// runs (unless `force`). A rewarded ad closed before its end earns nothing.
    bool CloseShowing(bool force = false);
    /// The player taps the banner: its page opens and closes again.
    void ClickBanner();
    /// Ads of a format shown so far.
    int shownCount(AdFormat format) const;

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

}  // namespace engine
