/*
 * Simulates an ad network on the scene's clock: ads load after a delay, fill or fail, show, pay
 * and close. LocalAdNetwork forwards to a shared Core, which holds the configuration, the seeded
 * random source and what is on screen; the ad objects point back to it weakly. A load runs from
 * LoadAd through a timer to LoadError and then a posted event; a full-screen ad goes on through
 * Show, ReachEnd and Close. Show needs a filled load, and one full-screen ad can be up at a time.
 */
#include "engine/services/LocalAdNetwork.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/platform/Network.h"
#include "engine/platform/Random.h"

namespace engine {

namespace {
// Not owned. A LocalAdNetwork clears it on destruction if it is still the current one, and leaves
// a network set later in place.
AdNetwork* g_current = nullptr;

// The vendor's error codes.
constexpr int kInternalError = 0;
constexpr int kNetworkError = 2;
constexpr int kNoFill = 3;

// Carried by each ad object; Core's Load and Show templates reach it as ad->state, so a new ad
// type needs this member too.
struct AdState {
    bool loaded = false;
    bool destroyed = false;
    uint64_t serial = 0;  // a later load supersedes an earlier one
};
}  // namespace

AdNetwork* AdNetwork::Current() { return g_current; }
void AdNetwork::SetCurrent(AdNetwork* network) { g_current = network; }

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
    }
    return "banner";
}

// The match is exact, case included; `out` keeps its value when false is returned.
bool ParseAdFormat(const std::string& name, AdFormat& out) {
    for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded})
        if (name == AdFormatName(f)) {
            out = f;
            return true;
        }
    return false;
}

AdNetworkConfig AdNetworkConfig::FromSettings(const nlohmann::json& settings) {
    AdNetworkConfig c;
    auto it = settings.find("adNetwork");
    if (it == settings.end()) return c;
    if (!it->is_object()) {
        Log::Error("settings.json: /adNetwork: expected an object");
        return c;
    }
    const nlohmann::json& n = *it;
    // Bounds are inclusive, and a value outside them is dropped, not clamped: an
    // interstitialSeconds of 0.2 logs an error and leaves the default 5.
    auto number = [&n](const char* key, double& out, double lo, double hi) {
        auto v = n.find(key);
        if (v == n.end()) return;
        if (v->is_number() && std::isfinite(v->get<double>()) && v->get<double>() >= lo &&
            v->get<double>() <= hi)
            out = v->get<double>();
        else
            Log::Error(std::string("settings.json: /adNetwork/") + key +
                       ": expected a number from " + nlohmann::json(lo).dump() + " to " +
                       nlohmann::json(hi).dump());
    };
    number("fill", c.fill, 0, 1);
    number("latencySeconds", c.latencySeconds, 0, 60);
    number("initSeconds", c.initSeconds, 0, 60);
    number("interstitialSeconds", c.interstitialSeconds, 0.5, 120);
    number("rewardedSeconds", c.rewardedSeconds, 0.5, 120);
    if (auto v = n.find("currency"); v != n.end()) {
        if (v->is_string() && v->get_ref<const std::string&>().size() == 3)
            c.currency = v->get<std::string>();
        else
            Log::Error("settings.json: /adNetwork/currency: expected a three-letter code");
    }
    if (auto p = n.find("paidMicros"); p != n.end()) {
        for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded}) {
            // When paidMicros is not an object, end() is a placeholder that is never dereferenced,
            // and an error is logged for each format. A format missing from a proper object
            // silently keeps its default.
            auto v = p->is_object() ? p->find(AdFormatName(f)) : p->end();
            if (p->is_object() && v == p->end()) continue;
            if (p->is_object() && v->is_number_integer() && v->get<int64_t>() >= 0)
                c.paidMicros[static_cast<int>(f)] = v->get<int64_t>();
            else
                Log::Error(std::string("settings.json: /adNetwork/paidMicros/") + AdFormatName(f) +
                           ": expected a whole number of millionths, 0 or more");
        }
    }
    return c;
}

// Must live in a shared_ptr because Post and After call weak_from_this(); neither works in the
// constructor, where that pointer is still empty.
struct LocalAdNetwork::Core : std::enable_shared_from_this<Core> {
    Core(Scene& s, AdNetworkConfig c, uint64_t seed)
        : scene(s), config(std::move(c)), random(seed) {}

    // An event for the main thread, raised from the scene's posted-work queue.
    void Post(std::function<void(Core&)> raise) {
        scene.Post([weak = weak_from_this(), raise = std::move(raise)] {
            if (auto core = weak.lock()) raise(*core);
        });
    }
    // Unscaled time is essential: Show sets the time scale to 0, so a countdown on scaled time
    // would never end.
    TimerId After(double seconds, std::function<void(Core&)> fn) {
        return scene.timers().Schedule(
            seconds,
            [weak = weak_from_this(), fn = std::move(fn)] {
                if (auto core = weak.lock()) fn(*core);
            },
            0, /*unscaled=*/true);
    }

    // Decides a load's outcome once its latency is over; nullopt means filled. Forced failures
    // come first and use up their count even while the network is unreachable. A fill of 1 or 0
    // draws no random number; at 0.25 a draw of 0.2 fills and one of 0.3 gives "No fill."
    std::optional<AdError> LoadError(AdFormat f) {
        int i = static_cast<int>(f);
        if (failNext[i] > 0) {
            --failNext[i];
            return AdError{kInternalError, failMessage[i]};
        }
        if (!Network::IsReachable()) return AdError{kNetworkError, "Network error."};
        bool fills = config.fill >= 1 || (config.fill > 0 && random.Value() < config.fill);
        if (!fills) return AdError{kNoFill, "No fill."};
        return std::nullopt;
    }

    // The callbacks own the ad through `ad`, so a load in progress keeps it alive even if the
    // caller drops it. Latency is read here, fill only when the timer fires.
    template <class Ad>
    void Load(const std::shared_ptr<Ad>& ad, AdFormat f) {
        if (ad->state.destroyed) return;
        uint64_t serial = ++ad->state.serial;
        After(config.latencySeconds, [ad, f, serial](Core& c) {
            // With a latency of 1 s, loads at 0 and 0.4 s get serials 1 and 2: the timer at 1.0
            // sees that 1 is not 2 and stops, and the one at 1.4 goes on. Testing before LoadError
            // keeps a superseded load from using up a forced failure.
            if (ad->state.destroyed || serial != ad->state.serial) return;
            std::optional<AdError> error = c.LoadError(f);
            c.Post([ad, error](Core& c) {
                if (ad->state.destroyed) return;
                if (error) {
                    ad->OnAdFailedToLoad.Raise(*error);
                    return;
                }
                ad->state.loaded = true;
                // Becomes a call just for ad types with a Shown(Core&) method, here LocalBanner.
                // It precedes OnAdLoaded, so handlers already find the new banner in banner().
                if constexpr (requires { ad->Shown(c); }) ad->Shown(c);
                ad->OnAdLoaded.Raise();
            });
        });
    }

    // The value is taken now, not when the event is raised. Amounts are millionths: 14500 with USD
    // is 0.0145 dollars.
    void PostPaid(std::function<void(const AdValue&)> raise, AdFormat f) {
        AdValue value{config.paidMicros[static_cast<int>(f)], config.currency};
        Post([raise = std::move(raise), value](Core&) { raise(value); });
    }

    template <class Ad>
    void Show(const std::shared_ptr<Ad>& ad, AdFormat f) {
        if (showing) {
            Log::Info(std::string("Ad network: a full-screen ad is on screen; the ") +
                      AdFormatName(f) + " is not shown");
            return;
        }
        if (ad->state.destroyed || !ad->state.loaded) {
            if constexpr (requires { ad->OnAdFailedToShow; })
                Post([ad](Core&) {
                    ad->OnAdFailedToShow.Raise(AdError{kInternalError, "The ad is not ready."});
                });
            else
                Log::Info(std::string("Ad network: the ") + AdFormatName(f) + " is not ready");
            return;
        }
        ad->state.loaded = false;  // an ad shows once
        ++shown[static_cast<int>(f)];
        Showing s;
        s.format = f;
        s.creative = static_cast<uint32_t>(random.Range(0, 1 << 30));
        s.duration = f == AdFormat::Rewarded ? config.rewardedSeconds : config.interstitialSeconds;
        s.start = scene.timers().unscaledNow();
        s.savedTimeScale = scene.time().timeScale;
        s.close = [ad](Core&) { ad->OnAdClosed.Raise(); };
        if constexpr (requires { ad->OnUserEarnedReward; })
            s.reward = [ad](Core& c) { ad->OnUserEarnedReward.Raise(c.config.reward); };
        s.endTimer = After(s.duration, [](Core& c) { c.ReachEnd(); });
        showing = std::move(s);
        ++viewChanges;
        scene.time().timeScale = 0;
        Post([ad](Core&) { ad->OnAdOpening.Raise(); });
        PostPaid([ad](const AdValue& v) { ad->OnPaidEvent.Raise(v); }, f);
    }

    // Reached from the end timer, or early from FinishShowing; the `ended` test keeps a reward
    // from being posted twice. The ad stays up until Close.
    void ReachEnd() {
        if (!showing || showing->ended) return;
        showing->ended = true;
        ++viewChanges;
        scene.timers().Kill(showing->endTimer);
        if (showing->reward) Post(showing->reward);
    }

    // An interstitial needs its countdown over or `force`. A rewarded ad may be closed at any
    // time; its reward is posted in ReachEnd alone, so an early close skips it.
    bool Close(bool force) {
        if (!showing) return false;
        if (!showing->ended && showing->format == AdFormat::Interstitial && !force) return false;
        // A timer left running would call ReachEnd on whichever ad is up next and end its
        // countdown early.
        scene.timers().Kill(showing->endTimer);
        Showing s = std::move(*showing);
        showing.reset();
        ++viewChanges;
        scene.time().timeScale = s.savedTimeScale;
        Post(s.close);
        return true;
    }

    struct Showing {
        AdFormat format = AdFormat::Interstitial;
        uint32_t creative = 0;
        double duration = 0;
        double start = 0;
        bool ended = false;
        float savedTimeScale = 1;
        TimerId endTimer = 0;
        std::function<void(Core&)> close;
        std::function<void(Core&)> reward;  // rewarded ads only
    };
    struct ShownBanner {
        // Identity only: compared with `this` in Destroy and never dereferenced, so it may outlive
        // the banner object.
        const void* ad = nullptr;
        std::function<void(Core&)> click;
        BannerState state;
    };

    Scene& scene;
    AdNetworkConfig config;
    // Fills and creatives draw from this one source, so a seed repeats a run only while loads and
    // shows come in the same order.
    Random random;
    // Indexed by the AdFormat value, like failMessage, shown and AdNetworkConfig::paidMicros: a
    // fourth format needs all four arrays enlarged.
    int failNext[3] = {0, 0, 0};
    std::string failMessage[3];
    int shown[3] = {0, 0, 0};
    std::optional<Showing> showing;
    std::optional<ShownBanner> banner;
    uint64_t viewChanges = 0;  // see LocalAdNetwork::viewChanges()
};

namespace {

using Core = LocalAdNetwork::Core;

// Must be created through make_shared, as CreateBanner does, because LoadAd calls
// shared_from_this(). The core is held weakly, so LoadAd does nothing once the network is gone.
class LocalBanner : public BannerView, public std::enable_shared_from_this<LocalBanner> {
public:
    LocalBanner(std::weak_ptr<Core> core, AdPosition position)
        : core_(std::move(core)), position_(position) {}
    void LoadAd(const AdRequest&) override {
        if (auto c = core_.lock()) c->Load(shared_from_this(), AdFormat::Banner);
    }
    void Destroy() override {
        state.destroyed = true;
        // The core has one banner slot, and a banner loaded later may have taken it; destroying
        // the older one must not remove the newer from the screen.
        if (auto c = core_.lock(); c && c->banner && c->banner->ad == this) {
            c->banner.reset();
            ++c->viewChanges;
        }
    }
    // A loaded banner is on screen at once, and its impression pays.
    void Shown(Core& c) {
        // Weak, because the core stores `click`: a strong pointer there would keep the banner
        // alive for as long as it holds the slot.
        std::weak_ptr<LocalBanner> weak = shared_from_this();
        auto click = [weak](Core& c) {
            auto self = weak.lock();
            if (!self || self->state.destroyed) return;
            c.Post([self](Core&) { self->OnAdOpening.Raise(); });
            c.Post([self](Core&) { self->OnAdClosed.Raise(); });
        };
        // Replaces whatever banner was up. A reload of the same banner comes here again, with a
        // new creative, count and paid event.
        c.banner = Core::ShownBanner{
            this,
            click,
            {static_cast<uint32_t>(c.random.Range(0, 1 << 30)), c.config.bannerHeight, position_}};
        ++c.viewChanges;
        ++c.shown[static_cast<int>(AdFormat::Banner)];
        c.PostPaid(
            [weak](const AdValue& v) {
                if (auto self = weak.lock(); self && !self->state.destroyed)
                    self->OnPaidEvent.Raise(v);
            },
            AdFormat::Banner);
    }
    AdState state;

private:
    std::weak_ptr<Core> core_;
    AdPosition position_;
};

class LocalInterstitial : public InterstitialAd,
                          public std::enable_shared_from_this<LocalInterstitial> {
public:
    explicit LocalInterstitial(std::weak_ptr<Core> core) : core_(std::move(core)) {}
    void LoadAd(const AdRequest&) override {
        if (auto c = core_.lock()) c->Load(shared_from_this(), AdFormat::Interstitial);
    }
    bool IsLoaded() const override { return state.loaded && !state.destroyed; }
    void Show() override {
        if (auto c = core_.lock()) c->Show(shared_from_this(), AdFormat::Interstitial);
    }
    void Destroy() override {
        state.destroyed = true;
        state.loaded = false;
    }
    AdState state;

private:
    std::weak_ptr<Core> core_;
};

class LocalRewarded : public RewardedAd, public std::enable_shared_from_this<LocalRewarded> {
public:
    explicit LocalRewarded(std::weak_ptr<Core> core) : core_(std::move(core)) {}
    void LoadAd(const AdRequest&) override {
        if (auto c = core_.lock()) c->Load(shared_from_this(), AdFormat::Rewarded);
    }
    bool IsLoaded() const override { return state.loaded; }
    void Show() override {
        if (auto c = core_.lock()) c->Show(shared_from_this(), AdFormat::Rewarded);
    }
    AdState state;

private:
    std::weak_ptr<Core> core_;
};

}  // namespace

LocalAdNetwork::LocalAdNetwork(Scene& scene, AdNetworkConfig config, uint64_t seed)
    : core_(std::make_shared<Core>(scene, std::move(config), seed ^ 0x5eedad5eedad5eedULL)) {}

// Pending timers and posted events hold the core weakly: they do nothing once it is gone.
LocalAdNetwork::~LocalAdNetwork() {
    if (g_current == this) g_current = nullptr;
}

void LocalAdNetwork::Initialize(std::function<void()> onComplete) {
    core_->After(core_->config.initSeconds,
                 [onComplete](Core& c) { c.Post([onComplete](Core&) { onComplete(); }); });
}

// A screen 2400 pixels high with a bannerHeight of 0.07 gives 168; the width passes through unless
// it is kFullWidth.
AdSize LocalAdNetwork::AnchoredAdaptiveBannerSize(int width) const {
    const Input& in = core_->scene.input();
    int w = width == AdSize::kFullWidth ? in.screenWidth : width;
    return {w, static_cast<int>(std::lround(in.screenHeight * core_->config.bannerHeight))};
}

std::shared_ptr<BannerView> LocalAdNetwork::CreateBanner(const std::string&, AdSize,
                                                         AdPosition position) {
    return std::make_shared<LocalBanner>(core_, position);
}

std::shared_ptr<InterstitialAd> LocalAdNetwork::CreateInterstitial(const std::string&) {
    return std::make_shared<LocalInterstitial>(core_);
}

std::shared_ptr<RewardedAd> LocalAdNetwork::CreateRewarded(const std::string&) {
    return std::make_shared<LocalRewarded>(core_);
}

bool LocalAdNetwork::FullScreenShowing() const { return core_->showing.has_value(); }
const AdNetworkConfig& LocalAdNetwork::config() const { return core_->config; }
void LocalAdNetwork::SetFill(double fill) { core_->config.fill = std::clamp(fill, 0.0, 1.0); }
void LocalAdNetwork::SetLatency(double seconds) {
    core_->config.latencySeconds = std::max(seconds, 0.0);
}

// Sets the count and does not add to it: 3 followed by 1 leaves one failure, and 0 or less cancels
// what was pending.
void LocalAdNetwork::FailNextLoads(AdFormat format, int count, std::string message) {
    core_->failNext[static_cast<int>(format)] = std::max(count, 0);
    core_->failMessage[static_cast<int>(format)] = std::move(message);
}

std::optional<LocalAdNetwork::FullScreenView> LocalAdNetwork::fullScreen() const {
    const auto& s = core_->showing;
    if (!s) return std::nullopt;
    // Capped because the view may be read after the duration has passed but before the timer
    // fires. After FinishShowing at 4 s of 15, `ended` makes the view report 15 although the clock
    // says 4.
    double elapsed = std::min(core_->scene.timers().unscaledNow() - s->start, s->duration);
    return FullScreenView{s->format, s->creative, s->duration, s->ended ? s->duration : elapsed,
                          s->ended};
}

std::optional<LocalAdNetwork::BannerState> LocalAdNetwork::banner() const {
    if (!core_->banner) return std::nullopt;
    return core_->banner->state;
}

uint64_t LocalAdNetwork::viewChanges() const { return core_->viewChanges; }

// Also true when the countdown was already over; ReachEnd then changes nothing.
bool LocalAdNetwork::FinishShowing() {
    if (!core_->showing) return false;
    core_->ReachEnd();
    return true;
}

bool LocalAdNetwork::CloseShowing(bool force) { return core_->Close(force); }

void LocalAdNetwork::ClickBanner() {
    if (core_->banner) core_->banner->click(*core_);
}

int LocalAdNetwork::shownCount(AdFormat format) const {
    return core_->shown[static_cast<int>(format)];
}

}  // namespace engine
