// The local ad network on a bare scene: loads with latency and fill, events through the
// scene's queue, full-screen ads that freeze the game's clock, rewards only at the end.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/platform/Network.h"
#include "engine/services/LocalAdNetwork.h"

namespace {

using engine::AdFormat;

class LocalAdNetworkTest : public ::testing::Test {
protected:
    // The network is built on the scene, so the scene has to be declared before it: members are
    // made in declaration order and destroyed in reverse. Config is static and so can be called
    // before the fixture is complete.
    LocalAdNetworkTest() : network(scene, Config(), 7) {}
    static engine::AdNetworkConfig Config() {
        // Only these settings are fixed. Tests that never call SetFill, and the expected payments
        // of 23750 and 1200 micros, rely on the defaults of the remaining fields.
        engine::AdNetworkConfig c;
        c.latencySeconds = 0.5;
        c.interstitialSeconds = 2;
        c.rewardedSeconds = 3;
        c.currency = "EUR";
        return c;
    }
    void Run(double seconds) {
        // Time passes in frames of 1/60 s. Adding 0.5 before the cast rounds to the nearest frame,
        // so 0.45 s is 27 frames even if the product falls just under 27.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) scene.Frame(1.0 / 60);
    }
    // Connects every event of an ad to the journal.
    template <class Ad>
    void Watch(Ad& ad) {
        ad.OnAdLoaded.Connect([this] { journal.push_back("loaded"); });
        ad.OnAdFailedToLoad.Connect(
            [this](const engine::AdError& e) { journal.push_back("failed: " + e.message); });
        ad.OnAdOpening.Connect([this] { journal.push_back("opening"); });
        ad.OnAdClosed.Connect([this] { journal.push_back("closed"); });
        ad.OnPaidEvent.Connect([this](const engine::AdValue& v) {
            journal.push_back("paid " + std::to_string(v.valueMicros) + " " + v.currencyCode);
        });
        // Only ads that have the reward event connect it; for the others this branch isn't
        // compiled, so one template serves all the formats.
        if constexpr (requires { ad.OnUserEarnedReward; })
            ad.OnUserEarnedReward.Connect(
                [this](const engine::Reward& r) { journal.push_back("reward " + r.type); });
    }
    std::vector<std::string> journal;
    engine::Scene scene;
    engine::LocalAdNetwork network;
};

TEST_F(LocalAdNetworkTest, LoadsFinishAfterTheLatencyAndFillByChance) {
    struct Case {
        const char* name;
        double fill;
        bool offline;
        int forcedFailures;
        const char* expect;
    } cases[] = {{"full fill", 1, false, 0, "loaded"},
                 {"no fill", 0, false, 0, "failed: No fill."},
                 {"offline", 1, true, 0, "failed: Network error."},
                 {"made to fail", 1, false, 1, "failed: test failure"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        network.SetFill(c.fill);
        network.FailNextLoads(AdFormat::Interstitial, c.forcedFailures, "test failure");
        // The override holds for the whole process, not just for this network, so it is lifted
        // after the loop to keep it from reaching other tests.
        engine::Network::SetReachableOverride(!c.offline);
        auto ad = network.CreateInterstitial("unit");
        Watch(*ad);
        ad->LoadAd({});
        // 27 frames are 0.45 s, just short of the 0.5 s latency. The six frames that follow bring
        // the total to 0.55 s, by which time exactly one answer must have come, failures included.
        Run(0.45);
        EXPECT_TRUE(journal.empty()) << "answered before the latency";
        Run(0.1);
        ASSERT_EQ(journal.size(), 1u);
        EXPECT_EQ(journal[0], c.expect);
        EXPECT_EQ(ad->IsLoaded(), std::string(c.expect) == "loaded");
    }
    engine::Network::SetReachableOverride(std::nullopt);

    // Half fill over many loads fills about half of them.
    network.SetFill(0.5);
    network.SetLatency(0);
    int filled = 0;
    for (int i = 0; i < 200; ++i) {
        auto ad = network.CreateRewarded("unit");
        ad->LoadAd({});
        // Even with no latency the answer comes through the scene's queue, so each load gets two
        // frames before it is asked about.
        Run(1.0 / 30);
        filled += ad->IsLoaded();
    }
    // An even chance gives 100 of 200 on average with a standard deviation of about 7, so these
    // bounds lie roughly four deviations out on either side.
    EXPECT_GT(filled, 70);
    EXPECT_LT(filled, 130);
}

TEST_F(LocalAdNetworkTest, RewardedVideoPaysAndRewardsOnlyWhenWatchedToTheEnd) {
    for (bool watched : {true, false}) {
        SCOPED_TRACE(watched ? "watched" : "closed early");
        journal.clear();
        auto ad = network.CreateRewarded("unit");
        Watch(*ad);
        ad->LoadAd({});
        Run(0.6);
        ASSERT_TRUE(ad->IsLoaded());
        // Drops the "loaded" entry, so that the journal compared below holds only what showing the
        // ad caused.
        journal.clear();
        scene.time().timeScale = 1;
        double gameTime = scene.time().time;
        ad->Show();
        // Show only queues its events; they arrive with later frames. Code that calls Show can
        // rely on no handler running before it returns.
        EXPECT_TRUE(journal.empty()) << "an event came inside Show";
        EXPECT_TRUE(network.FullScreenShowing());
        EXPECT_FALSE(ad->IsLoaded()) << "an ad shows once";
        // The rewarded ad lasts 3 s here: 3.1 s runs past its end, while 1 s leaves it unfinished.
        Run(watched ? 3.1 : 1);
        // Exact equality is intended. The scene has run 186 or 60 frames by now, and none of them
        // may add anything to the game's time.
        EXPECT_EQ(scene.time().time, gameTime) << "the game's clock ran under the ad";
        EXPECT_EQ(network.fullScreen()->ended, watched);
        // A rewarded ad can be closed before its end, at the cost of the reward. An interstitial
        // refuses to close until its countdown is over, as the next test shows.
        EXPECT_TRUE(network.CloseShowing());
        // One frame delivers what closing has queued.
        Run(1.0 / 60);
        // The payment comes with the showing, so it is there even when the ad is closed early. The
        // reward depends on the ad having ended and comes before "closed", so a handler for
        // closing can already know whether it was earned.
        std::vector<std::string> expected = {"opening", "paid 23750 EUR"};
        if (watched) expected.push_back("reward key");
        expected.push_back("closed");
        EXPECT_EQ(journal, expected);
        EXPECT_FALSE(network.FullScreenShowing());
        // Closing must put the time scale back, or the game would stay frozen after the ad.
        EXPECT_EQ(scene.time().timeScale, 1);
    }
}

TEST_F(LocalAdNetworkTest, InterstitialClosesAfterItsCountdownAndNothingShowsOverIt) {
    auto first = network.CreateInterstitial("unit");
    auto second = network.CreateRewarded("unit");
    Watch(*second);
    first->LoadAd({});
    second->LoadAd({});
    Run(0.6);
    // The counter tells whoever draws the ads that something visible changed. The test compares it
    // before and after each step, because only its rise matters, not its value.
    uint64_t views = network.viewChanges();
    first->Show();
    EXPECT_GT(network.viewChanges(), views) << "an ad came in front";
    views = network.viewChanges();
    EXPECT_FALSE(network.CloseShowing()) << "the close control is not there yet";
    // The second ad is the watched one and has already noted "loaded"; without clearing, the check
    // for silence below would fail.
    journal.clear();
    second->Show();  // ignored while the interstitial is up
    Run(0.1);
    EXPECT_TRUE(journal.empty());
    // An ignored Show must not use up the ad: it stays loaded and can be shown later.
    EXPECT_TRUE(second->IsLoaded());
    EXPECT_EQ(network.fullScreen()->format, AdFormat::Interstitial);
    EXPECT_EQ(network.viewChanges(), views) << "only the countdown ran";
    // With the 0.1 s already run this makes 2.1 s, just past the interstitial's 2 s.
    Run(2);
    EXPECT_TRUE(network.fullScreen()->ended);
    EXPECT_GT(network.viewChanges(), views) << "the countdown ended";
    views = network.viewChanges();
    EXPECT_TRUE(network.CloseShowing());
    EXPECT_GT(network.viewChanges(), views) << "the ad closed";
    EXPECT_EQ(network.shownCount(AdFormat::Interstitial), 1);
    // Only ads that really came up are counted, so the ignored Show leaves this at 0.
    EXPECT_EQ(network.shownCount(AdFormat::Rewarded), 0);
}

TEST_F(LocalAdNetworkTest, LoadedBannerShowsInItsStripAndPays) {
    auto banner =
        network.CreateBanner("unit", network.AnchoredAdaptiveBannerSize(engine::AdSize::kFullWidth),
                             engine::AdPosition::Bottom);
    Watch(*banner);
    scene.input().screenWidth = 540;
    scene.input().screenHeight = 1000;
    // On a screen 1000 high the strip is 70 high, which is the fraction 0.07 checked on the shown
    // banner below.
    EXPECT_EQ(network.AnchoredAdaptiveBannerSize(engine::AdSize::kFullWidth).height, 70);
    uint64_t views = network.viewChanges();
    banner->LoadAd({});
    Run(0.6);
    // A banner needs no Show: it is on screen once its load finishes. The assertion also guards
    // the line below, which reads through the result.
    ASSERT_TRUE(network.banner());
    EXPECT_FLOAT_EQ(network.banner()->heightFraction, 0.07f);
    EXPECT_GT(network.viewChanges(), views) << "the banner came on screen";
    views = network.viewChanges();
    Run(0.1);
    // A banner reports its load and its payment but no "opening", since it covers nothing and the
    // game goes on.
    EXPECT_EQ(journal, (std::vector<std::string>{"loaded", "paid 1200 EUR"}));
    EXPECT_EQ(network.viewChanges(), views);
    banner->Destroy();
    EXPECT_FALSE(network.banner());
    EXPECT_GT(network.viewChanges(), views) << "the banner went";
}

TEST(AdNetworkConfigTest, SettingsOutOfRangeAreLoggedAndKeepTheirDefaults) {
    engine::Log::Capture log;
    // Three values are bad: a fill above 1, a currency that isn't a code like "USD", and a
    // negative payment. Each is logged once and leaves its default, while the good values beside
    // them, latency 2 and banner 900, are still taken.
    auto c = engine::AdNetworkConfig::FromSettings(nlohmann::json::parse(
        R"({"adNetwork": {"fill": 1.5, "latencySeconds": 2, "currency": "dollars",
            "paidMicros": {"rewarded": -4, "banner": 900}}})"));
    EXPECT_EQ(c.fill, 1.0);
    EXPECT_EQ(c.latencySeconds, 2.0);
    EXPECT_EQ(c.currency, "USD");
    EXPECT_EQ(c.paidMicros[static_cast<int>(AdFormat::Banner)], 900);
    EXPECT_EQ(c.paidMicros[static_cast<int>(AdFormat::Rewarded)], 23750);
    EXPECT_TRUE(log.Contains("settings.json: /adNetwork/fill: expected a number from 0.0 to 1.0"));
    EXPECT_EQ(log.lines().size(), 3u);
}

}  // namespace
