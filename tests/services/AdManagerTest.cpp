// The ad placements on the real scene with the local ad network: rewards and their effects,
// the cool-down, reloads and replacements, revenue, the banner's viewport, and the mends.
#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "engine/platform/Log.h"
#include "engine/platform/Network.h"
#include "engine/render/Camera.h"
#include "engine/services/EventLog.h"
#include "engine/services/LocalAdNetwork.h"
#include "flow/GameController.h"
#include "flow/LevelManager.h"
#include "flow/PrefKeys.h"
#include "flow/TweenControl.h"
#include "screens/Popups.h"
#include "screens/UIController.h"
#include "services/AdManager.h"

namespace {

using engine::AdFormat;

SessionOptions Quiet() {
    SessionOptions o;
    o.quietLog = true;
    return o;
}

// Each test runs on its own full session, with ads that always fill and take 0.2 s to load. The
// full-screen ads are not loaded yet when a test body begins, so tests that need them call Ready
// first.
class AdManagerTest : public ::testing::Test {
protected:
    AdManagerTest() : session(Quiet()) {}
    void SetUp() override {
        ASSERT_TRUE(session.ok()) << session.error();
        network().SetFill(1);
        network().SetLatency(0.2);
        session.Frame();
    }
    // The override is static and outlives the session, so a test that went offline would otherwise
    // leave the next one offline too.
    void TearDown() override { engine::Network::SetReachableOverride(std::nullopt); }

    engine::LocalAdNetwork& network() { return session.adNetwork(); }
    AdManager& ads() { return *AdManager::instance; }
    GameController& gc() { return *GameController::Instance(); }
    UIController& ui() { return *UIController::Instance(); }
    // Runs until both full-screen ads are loaded (at most a few seconds).
    void Ready() {
        for (int i = 0; i < 600; ++i) {
            if (ads().interstitialAd && ads().interstitialAd->IsLoaded() && ads().rewardedAd &&
                ads().rewardedAd->IsLoaded())
                return;
            session.Frame();
        }
        // FAIL returns from this helper only; the calling test carries on with its own checks.
        FAIL() << "the ads did not load";
    }
    std::vector<nlohmann::json> Events(const std::string& kind) {
        std::vector<nlohmann::json> out;
        // Entries without a "kind" field count as analytics events.
        for (auto& e : session.events().events())
            if (e.value("kind", "analytics") == kind) out.push_back(e);
        return out;
    }
    // Matches only at the start of the event name, so "ad_reward_click_level_" covers every level
    // number.
    int Count(const std::string& prefix) {
        int n = 0;
        for (auto& e : Events("analytics"))
            if (e["event"].get<std::string>().rfind(prefix, 0) == 0) ++n;
        return n;
    }
    // The manager reads its index from the stored preference, so the preference has to be written
    // before the manager is told to read it.
    void SetLevelIndex(int index) {
        session.prefs().SetInt(PrefKeys::kLevel, index);
        LevelManager::Instance()->getIndexLevel();
    }

    // Declared before the session so that it is constructed first and destroyed last; messages
    // from the session's own start and shutdown are captured too.
    engine::Log::Capture log;
    GameSession session;
};

TEST_F(AdManagerTest, SecondManagerDestroysItselfAndStartsNothing) {
    AdManager* first = AdManager::instance.get();
    engine::SceneObject* second = session.scene().CreateObject("SecondAdManager");
    second->AddComponent<AdManager>();  // destroys its object at once
    // Long enough for the ad network to start and the first banner to show. Each count below must
    // still be one, since a second working manager would have doubled it.
    session.RunSeconds(1.5);
    EXPECT_EQ(AdManager::instance.get(), first);
    EXPECT_EQ(session.scene().FindByName("SecondAdManager"), nullptr);
    EXPECT_EQ(Events("start").size(), 1u) << "attribution started twice";
    EXPECT_EQ(log.Count("Ad network initialised"), 1u);
    EXPECT_EQ(network().shownCount(AdFormat::Banner), 1);
}

// What a rewarded video does for each request, watched to its end or closed before it.
TEST_F(AdManagerTest, RewardsTakeEffectOnlyWhenWatchedAndTheCloseLeavesTheGamePlayable) {
    // A row gives the button's handler, whether the video is watched to its end, and the state
    // expected after the close. The hint is the one reward that leaves the game paused, because
    // its popup is then open.
    struct Case {
        const char* name;
        void (GameController::*press)();
        bool watched;
        bool hintOpen;
        bool pausedAfterClose;
        int keys;
    } cases[] = {
        {"hint watched", &GameController::OnOpenHintAds, true, true, true, 0},
        {"hint closed early", &GameController::OnOpenHintAds, false, false, false, 0},
        {"key watched", &GameController::OnWatchAdsGetKey, true, false, false, 1},
        {"key closed early", &GameController::OnWatchAdsGetKey, false, false, false, 0},
        {"skip closed early", &GameController::OnClickSkipLevel, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ready();
        // All rows share one session, so keys, popup and pause are put back before each one;
        // otherwise the key earned in one row would show up in the next.
        gc().setKeyInStore(0);
        ui().popupTips->gameObject().SetActive(false);
        gc().setPause(false);
        int index = LevelManager::Instance()->indexLevel();
        int completed = Count("ad_reward_complete_level_");
        (gc().*c.press)();
        session.Frame();
        EXPECT_TRUE(gc().pause()) << "the game plays on under the video";
        // The reward is earned by finishing and the close comes afterwards; an early close is the
        // same sequence without this step. For "key watched" that gives one key, one more
        // completion event and the cool-down on, while "key closed early" changes none of them.
        if (c.watched) network().FinishShowing();
        session.Frame();
        network().CloseShowing();
        session.Frame();
        EXPECT_EQ(ui().GetStatusPopUpTip(), c.hintOpen);
        EXPECT_EQ(gc().pause(), c.pausedAfterClose);
        EXPECT_EQ(gc().keyInStore(), c.keys);
        EXPECT_EQ(LevelManager::Instance()->indexLevel(), index);
        EXPECT_EQ(Count("ad_reward_complete_level_"), completed + (c.watched ? 1 : 0));
        EXPECT_EQ(gc().cantShowAds, c.watched);
        if (c.hintOpen) {
            ASSERT_TRUE(session.PressButton("OkButton", nullptr));
            EXPECT_FALSE(gc().pause());
        }
        // A watched video leaves the cool-down flag set, which would fail the next row's check.
        gc().cantShowAds = false;
    }
}

TEST_F(AdManagerTest, SkipRewardStartsTheNextLevelWithoutNextLevelEventOrInterstitial) {
    // The index counts from zero while event names count from one: index 4 logs as level 5, and
    // after the skip index 5 logs as "start_level_6".
    SetLevelIndex(4);
    Ready();
    gc().OnClickSkipLevel();
    network().FinishShowing();
    session.Frame();
    network().CloseShowing();
    session.RunSeconds(0.5);
    EXPECT_EQ(LevelManager::Instance()->indexLevel(), 5);
    EXPECT_EQ(session.prefs().GetInt(PrefKeys::kLevel), 5);
    EXPECT_EQ(Count("next_level_"), 0);
    EXPECT_EQ(network().shownCount(AdFormat::Interstitial), 0);
    EXPECT_FALSE(network().FullScreenShowing());
    std::vector<std::string> names;
    for (auto& e : Events("analytics")) names.push_back(e["event"]);
    // Only the last four events are compared, because the session's start has already logged
    // others.
    std::vector<std::string> tail(names.end() - 4, names.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"ad_reward_click_level_5", "Click_watch_ads_to_skip",
                                              "ad_reward_complete_level_5", "start_level_6"}));
}

TEST_F(AdManagerTest, EachRewardRestartsTheCoolDownFromItsOwnMoment) {
    gc().timeResetCountDownAds = 15;
    auto earn = [&] {
        // The video shown by the previous round is used up, so each round waits for its
        // replacement to load.
        Ready();
        gc().OnWatchAdsGetKey();
        network().FinishShowing();
        session.Frame();
        network().CloseShowing();
        session.Frame();
    };
    earn();
    session.RunSeconds(10);
    earn();
    // About 16 s after the first reward but only 6 s after the second. With a 15 s cool-down the
    // flag must still be set, and it clears once, during the 10 s that follow.
    session.RunSeconds(6);
    EXPECT_TRUE(gc().cantShowAds) << "the first reward's cool-down ended the second's";
    EXPECT_FALSE(log.Contains("Reset : True"));
    session.RunSeconds(10);
    EXPECT_FALSE(gc().cantShowAds);
    EXPECT_EQ(log.Count("Reset : True"), 1u);
}

// The cool-down used to cancel everything filed under the game controller: a reward inside the
// second after a judgement dropped the win continuation and left the blocker up for good.
TEST_F(AdManagerTest, CoolDownLeavesTheJudgementsContinuationAlone) {
    bool continued = false;
    TweenControl::GetInstance()->DelayCall(&gc().gameObject(), 1.0f, [&] { continued = true; });
    // Marks a cool-down as already running, so the call below takes the restart path. The delayed
    // call above is filed under the same object and must survive that restart.
    gc().countDowning = true;
    gc().ResetOver1Min();
    session.RunSeconds(1.1);
    EXPECT_TRUE(continued);
    EXPECT_TRUE(gc().cantShowAds);
}

TEST_F(AdManagerTest, NoReadyVideoOnlineSaysSoAndStartsAReload) {
    // Before the network has started there is no video at all.
    gc().OnWatchAdsGetKey();
    session.RunSeconds(0.2);
    EXPECT_TRUE(ui().NoVideoShowed()) << "the popup went with the next network watch";
    EXPECT_FALSE(ui().NoInternetShowed());
    EXPECT_EQ(Count("Click_key"), 1);
    EXPECT_EQ(Count("ad_reward_click_level_"), 0);
    ASSERT_TRUE(session.PressButton("CloseNoVideoButton", nullptr));
    EXPECT_FALSE(ui().NoVideoShowed());

    // An unfilled video is asked for again by the press.
    network().SetFill(0);
    // Gives the network time to start and the first request to come back unfilled, so a rewarded
    // ad object exists but holds no video.
    session.RunSeconds(1.5);
    ASSERT_TRUE(ads().rewardedAd);
    ASSERT_FALSE(ads().rewardedAd->IsLoaded());
    network().SetFill(1);
    // Taken before the press, so that the one extra load counted below can only be the reload it
    // started; with 0.2 s latency it arrives well within the 0.5 s run.
    size_t loads = log.Count("HandleRewardedAdLoaded event received");
    gc().OnOpenHintAds();
    EXPECT_TRUE(ui().NoVideoShowed());
    session.RunSeconds(0.5);
    EXPECT_EQ(log.Count("HandleRewardedAdLoaded event received"), loads + 1);
    EXPECT_FALSE(gc().pause());
}

TEST_F(AdManagerTest, OfflineTheNoInternetPopupIsUpExactlyWhileUnreachable) {
    Ready();
    engine::Network::SetReachableOverride(false);
    session.Frame();
    EXPECT_TRUE(ui().NoInternetShowed());
    EXPECT_FALSE(ads().adsLoaded());
    gc().OnWatchAdsGetKey();
    ads().showInterstitial();
    session.Frame();
    EXPECT_FALSE(network().FullScreenShowing());
    // Offline the press is dropped before it is logged, unlike the press without a ready video
    // online, which does log "Click_key".
    EXPECT_EQ(Count("Click_key"), 0);
    EXPECT_FALSE(ui().NoVideoShowed());
    engine::Network::SetReachableOverride(true);
    session.Frame();
    EXPECT_FALSE(ui().NoInternetShowed());
    EXPECT_TRUE(ads().adsLoaded());
}

TEST_F(AdManagerTest, InterstitialAskedForWithNothingLoadedIsReplacedAndNothingShows) {
    network().SetFill(0);
    session.RunSeconds(1.5);
    ASSERT_TRUE(ads().interstitialAd);
    // The replacement is recognised by comparing this copy with the member after the call: a
    // different ad online, the same one offline.
    auto before = ads().interstitialAd;
    ads().showInterstitial();
    EXPECT_NE(ads().interstitialAd, before);
    EXPECT_FALSE(network().FullScreenShowing());
    EXPECT_FALSE(gc().pause());
    // Offline nothing is asked for.
    engine::Network::SetReachableOverride(false);
    before = ads().interstitialAd;
    ads().showInterstitial();
    EXPECT_EQ(ads().interstitialAd, before);
}

// Failed interstitial loads used to be asked again at once, for ever: with a network that has
// no fill that is a request every frame.
TEST_F(AdManagerTest, InterstitialLoadFailuresAreRetriedWithAGrowingDelay) {
    network().FailNextLoads(AdFormat::Interstitial, 4, "Internal error.");
    const char* failed =
        "HandleInterstitialFailedToLoad event received with message: Internal error.";
    std::vector<double> failures;  // when each failure arrived
    double loadedAt = 0;
    // The waits add up to 30 s and the five loads to about 1 s, so the bound of 2400 frames, 40 s
    // at 60 frames a second, leaves room. The loop ends early once an ad is loaded.
    for (int frame = 0; frame < 60 * 40 && loadedAt == 0; ++frame) {
        session.Frame();
        if (log.Count(failed) > failures.size())
            failures.push_back(session.scene().time().unscaledTime);
        if (ads().interstitialAd && ads().interstitialAd->IsLoaded())
            loadedAt = session.scene().time().unscaledTime;
    }
    ASSERT_EQ(failures.size(), 4u);
    ASSERT_GT(loadedAt, 0);
    // Each retry waits twice as long as the one before, then the load takes its 0.2 s.
    const double delays[] = {2, 4, 8, 16};
    for (size_t i = 0; i < 4; ++i) {
        // Each gap runs from one failure to the next, and the last one to the successful load. The
        // first should be 2 + 0.2 = 2.2 s, the fourth 16 + 0.2 = 16.2 s.
        double next = i + 1 < failures.size() ? failures[i + 1] : loadedAt;
        EXPECT_NEAR(next - failures[i], delays[i] + 0.2, 0.05) << "retry " << i + 1;
    }
    // A successful load resets the delay, so a later failure starts again from the shortest wait.
    EXPECT_EQ(ads().interstitialRetryDelay(), 0.0f);
}

TEST_F(AdManagerTest, PaidEventReportsItsMillionthsToAttributionExactly) {
    // The amount is in millionths of the currency: 1,234,567 is 1.234567 EUR. The comparison below
    // is exact, so the conversion has to stay in double all the way to the event.
    ads().HandleAdPaidEvent({1'234'567, "EUR"});
    auto revenue = Events("adRevenue");
    ASSERT_FALSE(revenue.empty());
    EXPECT_EQ(revenue.back()["source"], "admob_sdk");
    EXPECT_EQ(revenue.back()["currency"], "EUR");
    EXPECT_EQ(revenue.back()["amount"].get<double>(), 1.234567);  // not 1.23456705 (float)
}

TEST_F(AdManagerTest, ShowingAdIgnoresASecondRequest) {
    Ready();
    SetLevelIndex(4);
    ads().showInterstitial();
    session.Frame();
    ASSERT_TRUE(network().FullScreenShowing());
    // Both requests arrive while the interstitial is on screen. Neither may replace it, use up the
    // loaded video or log a reward click.
    gc().OnWatchAdsGetKey();
    ads().showInterstitial();
    session.Frame();
    EXPECT_EQ(network().fullScreen()->format, AdFormat::Interstitial);
    EXPECT_EQ(network().shownCount(AdFormat::Interstitial), 1);
    EXPECT_TRUE(ads().rewardedAd->IsLoaded());
    EXPECT_EQ(Count("ad_reward_click_level_"), 0);
    EXPECT_TRUE(log.Contains("An ad is on screen: rewarded video ignored"));
}

// The session is built inside the test because the fixture's SetUp already runs a frame; here the
// banner failure is queued before the first one.
TEST(AdManagerBannerTest, LoadedBannerLiftsTheSceneAboveItsStrip) {
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "banner fails" : "banner loads");
        engine::Log::Capture log;
        GameSession session(Quiet());
        ASSERT_TRUE(session.ok());
        session.adNetwork().SetFill(1);
        if (fails) session.adNetwork().FailNextLoads(AdFormat::Banner, 1, "No fill.");
        session.RunSeconds(3);
        // Only the rect's lower edge moves, by 7 % of the height, while its height stays 1. On
        // 1920 pixels the camera then starts at 134.4; when the banner fails it stays at 0.
        engine::Rect rect = engine::Camera::main()->rect;
        EXPECT_EQ(rect.y, fails ? 0.0f : 0.07f);
        EXPECT_EQ(rect.height, 1.0f);
        EXPECT_EQ(session.adNetwork().banner().has_value(), !fails);
        EXPECT_EQ(log.Contains("HandleFailedToReceiveAd event received with message: No fill."),
                  fails);
        // The scene now starts 7 % above the bottom: the camera's pixels begin there.
        EXPECT_FLOAT_EQ(engine::Camera::main()->pixelRect().y, fails ? 0 : 0.07f * 1920);
    }
}

}  // namespace
