// The play loop on the real scene with small fixture levels: judgement, spawning, resets,
// progress, keys and the in-level screen.
#include <filesystem>
#include <fstream>
#include <utility>

#include <gtest/gtest.h>

#include "actors/MainObjController.h"
#include "app/GameSession.h"
#include "app/Stroke.h"
#include "drawing/DrawController.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/render/Sprite.h"
#include "engine/services/EventLog.h"
#include "flow/CountDown.h"
#include "flow/GameController.h"
#include "flow/Level.h"
#include "flow/LevelManager.h"
#include "flow/PrefKeys.h"
#include "flow/TextDefine.h"
#include "flow/TweenControl.h"
#include "screens/Popups.h"
#include "screens/UIController.h"
#include "tests/engine/platform/TestSupport.h"

namespace {

// A level: `mains` living main characters resting on a floor, `enemies` enemy characters,
// a target, and the counts the rule asks for.
std::string LevelText(const std::string& name, const std::string& type, int mains, int mainCount,
                      int enemies = 0, int enemyCount = 0, int maxTime = 3) {
    // The floor comes first in the children. It is centred at y -22 and 4 high, so its top is at
    // -20, and a character of radius 1.6 placed at -18.4 has its lowest point there. Characters
    // therefore start at rest instead of falling; changing one of these numbers means changing the
    // others.
    std::string kids =
        R"({"name": "Floor", "position": [0, -22], "components": [{"type": "BoxCollider", "size": [40, 4]}]})";
    // The text starts with a comma because the floor is already in the list. rb holds the
    // character's own name, which ties the controller to the Body2D on the same object.
    auto character = [](const std::string& n, const std::string& tag, float x) {
        return ",{\"name\": \"" + n + "\", \"tag\": \"" + tag + "\", \"position\": [" +
               std::to_string(x) +
               ", -18.4], \"components\": [{\"type\": \"Body2D\"}, {\"type\": \"CircleCollider\", "
               "\"radius\": 1.6}," +
               "{\"type\": \"MainObjController\", \"rb\": \"" + n + "\"}]}";
    };
    // Mains go right from x -15 in steps of 6 and enemies go left from 15, so two mains stand at
    // -15 and -9. With a diameter of 3.2, neighbours are 2.8 apart. Six mains would reach x 15,
    // where the first enemy stands.
    for (int i = 0; i < mains; ++i)
        kids += character("Main" + std::to_string(i), "main", -15.0f + 6 * i);
    for (int i = 0; i < enemies; ++i)
        kids += character("Enemy" + std::to_string(i), "enemy", 15.0f - 6 * i);
    // The name and type are pasted in unescaped, so a caller must keep quotes and backslashes out
    // of them.
    return "{\"name\": \"" + name +
           "\", \"components\": [{\"type\": \"Level\", \"thisLevelType\": \"" + type +
           "\", \"mainCount\": " + std::to_string(mainCount) +
           ", \"enemyCount\": " + std::to_string(enemyCount) +
           ", \"maxTimeCount\": " + std::to_string(maxTime) + "}], \"children\": [" + kids + "]}";
}

// Each test gets its own GameSession, so preferences, events and attempts are counted from that
// session's start. A test normally calls UseLevels, then Spawn, then drives the singletons and
// advances time with session.Frame or RunSeconds.
class GameFlowTest : public ::testing::Test {
protected:
    GameFlowTest() : session(Options()) {}
    static SessionOptions Options() {
        SessionOptions o;
        o.quietLog = true;
        return o;
    }
    void SetUp() override {
        ASSERT_TRUE(session.ok()) << session.error();
        session.Frame();
    }
    // Replaces the level list with fixture levels.
    void UseLevels(const std::vector<std::string>& texts) {
        // This edits the manager's own list in place, so a level that is already spawned stays
        // until the next spawn. The generated file names only tell the parsed templates apart.
        auto& list = LevelManager::Instance()->lstLevel;
        list.clear();
        for (size_t i = 0; i < texts.size(); ++i)
            list.push_back(
                engine::Templates::Parse("fixture" + std::to_string(i) + ".json", texts[i]));
    }
    // Goes the way a stored level is resumed: the index is written to the preferences,
    // getIndexLevel reads it from there, and SpawnLevel builds the level after a short delay. The
    // quarter second outlasts that delay, so curLevel() is the new level on return.
    void Spawn(int index) {
        session.prefs().SetInt(PrefKeys::kLevel, index);
        LevelManager::Instance()->getIndexLevel();
        LevelManager::Instance()->SpawnLevel();
        session.RunSeconds(0.25);
    }
    // Counts over the whole session, so a test with several cases compares against an earlier
    // count. Being a prefix match, "win_level_1" would also count level 10.
    int Events(const std::string& prefix) {
        int n = 0;
        // rfind with position 0 can match at the start alone, which makes it a prefix test.
        // Records without an "event" entry read as an empty string.
        for (auto& e : session.events().events())
            if (e.value("event", "").rfind(prefix, 0) == 0) ++n;
        return n;
    }
    // Declared before the session, so the capture is in place while the session is constructed and
    // outlives its destruction.
    engine::Log::Capture log;
    GameSession session;
};

TEST_F(GameFlowTest, NormalRuleNeedsExactCounts) {
    struct Case {
        int mains, mainCount, enemies, enemyCount;
        bool pass;
    };
    // Too many mains fail just as too few do. The last two rows have the same living enemy:
    // enemyCount 0 passes and 1 fails, so that field is not a count of enemies still alive.
    const Case cases[] = {{1, 1, 0, 0, true},
                          {2, 1, 0, 0, false},
                          {1, 2, 0, 0, false},
                          {1, 1, 1, 0, true},
                          {1, 1, 1, 1, false}};
    for (const Case& c : cases) {
        UseLevels({LevelText("L", "Normal", c.mains, c.mainCount, c.enemies, c.enemyCount)});
        Spawn(0);
        // Cleared before judging because the flag is compared below as well, and a true left by a
        // passing row must not be taken for this row's result.
        GameController::Instance()->setFinish(false);
        EXPECT_EQ(LevelManager::Instance()->CheckPassLevel(), c.pass)
            << c.mains << " mains for " << c.mainCount << ", enemies " << c.enemies << "/"
            << c.enemyCount;
        EXPECT_EQ(GameController::Instance()->finish(), c.pass);
    }
}

TEST_F(GameFlowTest, TouchingLevelNeverPassesOnTheCountdown) {
    // One living main for a count of one is what passes under the Normal rule above, so the
    // refusal here comes from the level type.
    UseLevels({LevelText("L", "Touching", 1, 1)});
    Spawn(0);
    EXPECT_FALSE(LevelManager::Instance()->CheckPassLevel());
}

TEST_F(GameFlowTest, CountdownShowsSecondsAndJudgesOnceOneFrameAfterZero) {
    UseLevels({LevelText("L", "Normal", 1, 1, 0, 0, 3)});
    Spawn(0);
    auto* cd = CountDown::Instance();
    auto* ui = UIController::Instance();
    // Setting these three fields stands in for drawing a line: the countdown starts at exactly 3
    // without a stroke or its physics.
    DrawController::Instance()->drawed = true;  // a finished line
    cd->endGame = false;
    cd->timer = 3;
    std::vector<std::string> shown;
    int frame = 0, judgedAtFrame = -1, zeroAtFrame = -1;
    AttemptLog& attempts = GameController::Instance()->attempts();
    // The listener captures frame by reference, so it notes the loop pass during which the
    // decision is made, not the one where the test notices it.
    int listener = attempts.Subscribe([&](const AttemptRecord&) { judgedAtFrame = frame; });
    for (; frame < 240; ++frame) {
        session.Frame();
        bool counter = ui->counterText->gameObject().activeSelf();
        std::string text = counter ? ui->counterText->text : "";
        // Stores a text only when it changes, so 240 frames shrink to the sequence the player
        // sees. A hidden counter is stored as an empty string.
        if (shown.empty() || shown.back() != text) shown.push_back(text);
        // Keeps the first frame that ends with the timer at or below zero; later frames must not
        // overwrite it.
        if (zeroAtFrame < 0 && cd->timer <= 0) zeroAtFrame = frame;
    }
    // The listener refers to locals of this test, so it is removed before they go out of scope.
    attempts.Unsubscribe(listener);
    // The first frame already takes the timer below 3, so whole seconds begin at "2". During the
    // last second the whole part is 0, which hides the counter, so "0" is not shown.
    EXPECT_EQ(shown, (std::vector<std::string>{"2", "1", ""}));
    EXPECT_EQ(judgedAtFrame, zeroAtFrame + 1);
    ASSERT_EQ(attempts.records().size(), 1u);
    const AttemptRecord& judged = attempts.records()[0];
    // Records number levels from 1, while the stored index of this level is 0.
    EXPECT_EQ(judged.level, 1);
    EXPECT_EQ(judged.result, AttemptResult::Won);
    EXPECT_EQ(judged.cause, AttemptCause::Countdown);
    EXPECT_GT(judged.time, 0);
    EXPECT_EQ(Events("win_level_1"), 1);  // the analytics event is still sent
    EXPECT_TRUE(cd->endGame);
}

// A decided attempt stays decided: what would decide it again later is ignored.
TEST_F(GameFlowTest, SecondDecisionForTheSameAttemptIsIgnored) {
    struct Case {
        const char* name;
        bool deathFirst;  // else the countdown's win comes first
    };
    // mainCount depends on the case. With the death first it is 1, so the one survivor would still
    // satisfy the countdown and only the earlier decision can stop a win. With the win first it is
    // 2, which both living mains meet.
    for (Case c : {Case{"death, then a countdown that passes", true},
                   Case{"countdown win, then a death", false}}) {
        SCOPED_TRACE(c.name);
        // Two mains, one needed: the rule still passes after one death.
        UseLevels({LevelText("L", "Normal", 2, c.deathFirst ? 1 : 2)});
        Spawn(0);
        auto& attempts = GameController::Instance()->attempts();
        // Both cases run in one session and records and events pile up, so each is checked by its
        // difference from here.
        size_t before = attempts.records().size();
        int wins = Events("win_level_"), fails = Events("fail_level_");
        Level* level = LevelManager::Instance()->curLevel();
        DrawController::Instance()->drawed = true;
        CountDown::Instance()->endGame = false;
        // A 0.3 s timer ends inside the 0.5 s run below, which puts the second death after the
        // judgement and the first one before it.
        CountDown::Instance()->timer = 0.3f;
        LevelManager::Instance()->StartLevel();
        if (c.deathFirst) level->lstMainObj()[0]->Die();
        session.RunSeconds(0.5);  // the countdown has judged
        if (!c.deathFirst) level->lstMainObj()[0]->Die();
        session.RunSeconds(1.2);  // the continuation has run

        ASSERT_EQ(attempts.records().size(), before + 1);
        const AttemptRecord& r = attempts.records().back();
        EXPECT_EQ(r.result, c.deathFirst ? AttemptResult::Lost : AttemptResult::Won);
        EXPECT_EQ(r.cause, c.deathFirst ? AttemptCause::MainDied : AttemptCause::Countdown);
        EXPECT_EQ(Events("win_level_") - wins, c.deathFirst ? 0 : 1);
        EXPECT_EQ(Events("fail_level_") - fails, c.deathFirst ? 1 : 0);
        // A win moves the index on to 1; a loss leaves it at 0 so that the same level is played
        // again.
        EXPECT_EQ(LevelManager::Instance()->indexLevel(), c.deathFirst ? 0 : 1);
        EXPECT_EQ(session.Find("WinPanel") != nullptr, !c.deathFirst);
        EXPECT_EQ(UIController::Instance()->Blocked(), !c.deathFirst) << "reset after a win";
        UIController::Instance()->ShowMain();
    }
}

TEST_F(GameFlowTest, SpawnReadsTheIndexWhenItRuns) {
    UseLevels({LevelText("First", "Normal", 1, 1), LevelText("Second", "Normal", 1, 1)});
    session.prefs().SetInt(PrefKeys::kLevel, 0);
    LevelManager::Instance()->getIndexLevel();
    LevelManager::Instance()->SpawnLevel();
    // Changes the index while the spawn is still pending. SpawnLevel was called with index 0, yet
    // "Second" must appear, so the index is looked up when the delayed call runs and not stored
    // with the request.
    session.prefs().SetInt(PrefKeys::kLevel, 1);
    LevelManager::Instance()->getIndexLevel();
    session.RunSeconds(0.25);
    ASSERT_NE(LevelManager::Instance()->curLevel(), nullptr);
    EXPECT_EQ(LevelManager::Instance()->curLevel()->gameObject().name(), "Second");
}

TEST_F(GameFlowTest, SecondSpawnWithinTheDelayLeavesOneLiveLevel) {
    UseLevels({LevelText("First", "Normal", 1, 1)});
    LevelManager::Instance()->SpawnLevel();
    // Short enough that the first spawn is still waiting when the second is requested; the half
    // second afterwards outlasts both.
    session.RunSeconds(0.1);
    LevelManager::Instance()->SpawnLevel();
    session.RunSeconds(0.5);
    EXPECT_EQ(session.scene().FindObjectsOfType<Level>().size(), 1u);
    // Characters are counted too, since a replaced level could leave its children behind even when
    // one Level remains.
    EXPECT_EQ(session.scene().FindObjectsOfType<MainObjController>().size(), 1u);
}

TEST_F(GameFlowTest, TwoDeathsInOneAttemptResetTheLevelOnce) {
    UseLevels({LevelText("L", "Normal", 2, 2)});
    Spawn(0);
    Level* level = LevelManager::Instance()->curLevel();
    ASSERT_EQ(level->lstMainObj().size(), 2u);
    // Timeline: first death at 0 s, second at 0.5 s, the reset at 1 s, checks at 1.1 s. A separate
    // reset for the second death would come at 1.5 s, within the last run, which ends at 2.6 s,
    // and would clear drawed.
    level->lstMainObj()[0]->Die();  // resets after 1 s
    session.RunSeconds(0.5);
    level->lstMainObj()[1]->Die();  // its own reset would come 1 s later
    session.RunSeconds(0.6);        // the first reset has run
    EXPECT_FALSE(UIController::Instance()->Blocked());
    DrawController::Instance()->drawed = true;  // the player finished a new line
    session.RunSeconds(1.5);
    EXPECT_TRUE(DrawController::Instance()->drawed) << "a second reset wiped the new attempt";
}

TEST_F(GameFlowTest, NextLevelStoresProgressRequestsInterstitialsAndWraps) {
    UseLevels(std::vector<std::string>(6, LevelText("L", "Normal", 1, 1)));
    auto* gc = GameController::Instance();
    auto* lm = LevelManager::Instance();
    struct Case {
        int index;  // already advanced past the won level
        bool interstitial;
    };
    // No frames run between these cases, so just the immediate effects of NextLevel are checked.
    // countDowning turning true is the sign that an interstitial was requested: not at index 3,
    // but at 4 and 5.
    for (Case c : {Case{3, false}, Case{4, true}, Case{5, true}}) {
        // Both flags are reset for each case, because what one request leaves behind would decide
        // the outcome of the next.
        gc->countDowning = false;
        gc->cantShowAds = false;
        lm->setIndexLevel(c.index);
        gc->NextLevel(false);
        EXPECT_EQ(session.prefs().GetInt(PrefKeys::kLevel), c.index);
        EXPECT_EQ(session.prefs().GetInt(PrefKeys::kCountLvUnlock), c.index);
        EXPECT_EQ(gc->countDowning, c.interstitial) << "index " << c.index;
    }
    int next = Events("next_level_");
    gc->countDowning = false;
    // With six levels, index 6 is one past the end. The stored level wraps to 0 while the unlock
    // count becomes 7, and neither an interstitial nor a next-level event follows.
    lm->setIndexLevel(6);  // the last level was won
    gc->NextLevel(false);
    session.RunSeconds(0.3);
    EXPECT_EQ(session.prefs().GetInt(PrefKeys::kLevel), 0);
    EXPECT_EQ(session.prefs().GetInt(PrefKeys::kCountLvUnlock), 7);
    EXPECT_EQ(lm->indexLevel(), 0);
    EXPECT_FALSE(gc->countDowning);
    EXPECT_EQ(Events("next_level_"), next);
}

// A win is kept the moment it is decided, before any Next: quitting on the win panel loses
// nothing. Next then writes the same again.
TEST_F(GameFlowTest, WinStoresProgressWhenItIsDecided) {
    UseLevels(std::vector<std::string>(3, LevelText("L", "Normal", 1, 1)));
    auto* gc = GameController::Instance();
    struct Case {
        const char* name;
        int won;       // index of the level won
        int unlocked;  // stored unlock before the win
        int level, unlock;
    };
    // The unlock count does not go down: replaying level 0 with 2 unlocked keeps 2. Winning the
    // last of three levels stores level 0 and unlock 4, one more than the number of levels.
    for (Case c : {Case{"first level", 0, 0, 1, 1}, Case{"replayed level", 0, 2, 1, 2},
                   Case{"last level wraps", 2, 2, 0, 4}}) {
        SCOPED_TRACE(c.name);
        session.prefs().SetInt(PrefKeys::kCountLvUnlock, c.unlocked);
        Spawn(c.won);
        ASSERT_TRUE(gc->DecideAttempt(AttemptResult::Won, AttemptCause::Goal, gc->gameObject(), 1));
        // The default of -1 tells a missing key from a stored 0, which is a valid index.
        EXPECT_EQ(session.prefs().GetInt(PrefKeys::kLevel, -1), c.level);
        EXPECT_EQ(session.prefs().GetInt(PrefKeys::kCountLvUnlock, -1), c.unlock);
        session.RunSeconds(1.2);  // the win panel
        gc->NextLevel(false);
        EXPECT_EQ(session.prefs().GetInt(PrefKeys::kLevel, -1), c.level);
        EXPECT_EQ(session.prefs().GetInt(PrefKeys::kCountLvUnlock, -1), c.unlock);
        // Lets the spawn requested by NextLevel finish, so that it cannot land in the next case.
        session.RunSeconds(0.3);
    }
    // A loss stores nothing.
    session.prefs().SetInt(PrefKeys::kCountLvUnlock, 0);
    Spawn(1);
    gc->DecideAttempt(AttemptResult::Lost, AttemptCause::MainDied, gc->gameObject(), 1);
    // The 1 is what Spawn(1) wrote, so the loss has left the level alone.
    EXPECT_EQ(session.prefs().GetInt(PrefKeys::kLevel, -1), 1);
    EXPECT_EQ(session.prefs().GetInt(PrefKeys::kCountLvUnlock, -1), 0);
}

// Each won level leaves delayed calls behind (the win panel's, a character's first frames):
// once they have run they leave the timer registry, which does not grow level after level.
TEST_F(GameFlowTest, TimerRegistryStaysBoundedOverManyWonLevels) {
    UseLevels(std::vector<std::string>(8, LevelText("L", "Normal", 1, 1)));
    auto* gc = GameController::Instance();
    std::vector<size_t> filed;
    for (int level = 0; level < 8; ++level) {
        Spawn(level);
        ASSERT_TRUE(gc->DecideAttempt(AttemptResult::Won, AttemptCause::Goal, gc->gameObject(), 1));
        session.RunSeconds(1.2);  // the win panel
        gc->cantShowAds = true;   // an interstitial would hold the game's clock while it shows
        gc->NextLevel(false);
        session.RunSeconds(0.3);
        // Sampled at the same point of each round, so the calls still pending are the same and the
        // counts can be compared directly.
        filed.push_back(TweenControl::FiledTotal());
    }
    // Builds a list that repeats the first count and compares it whole: growth in a later round
    // fails and the message shows the full series.
    EXPECT_EQ(filed, std::vector<size_t>(filed.size(), filed.front()));
    EXPECT_LE(filed.front(), 2u) << "only pending calls stay filed";
}

TEST_F(GameFlowTest, RecentRewardKeepsInterstitialsAway) {
    UseLevels(std::vector<std::string>(6, LevelText("L", "Normal", 1, 1)));
    auto* gc = GameController::Instance();
    gc->timeResetCountDownAds = 15;
    gc->countDowning = true;
    // Starts the 15 s during which interstitials are held back, and clears the countDowning set
    // just above. That is why a true value further down could only come from NextLevel.
    gc->ResetOver1Min();  // a reward was earned
    session.RunSeconds(5);
    // Index 4 is one that does request an interstitial when nothing holds it back, so the refusal
    // is due to the reward.
    LevelManager::Instance()->setIndexLevel(4);
    gc->NextLevel(false);
    EXPECT_FALSE(gc->countDowning);  // no interstitial asked for
    // Together with the 5 s above this makes 15.5 s, just past the 15 s hold.
    session.RunSeconds(10.5);
    EXPECT_FALSE(gc->cantShowAds);
    EXPECT_TRUE(log.Contains("Reset : True"));
}

TEST_F(GameFlowTest, SpendingAKeyOpensTheHint) {
    auto* gc = GameController::Instance();
    auto* ui = UIController::Instance();
    // Without a key this call changes nothing and sends no event, which is why the event count at
    // the end is 1 after two calls.
    gc->OpenTipByKey();
    EXPECT_FALSE(ui->GetStatusPopUpTip());
    EXPECT_TRUE(ui->btnHintByAds->activeSelf());
    gc->PlusKey(1);
    EXPECT_TRUE(ui->btnHintByKey->activeSelf());
    EXPECT_FALSE(ui->btnHintByAds->activeSelf());
    gc->OpenTipByKey();
    EXPECT_EQ(gc->keyInStore(), 0);
    EXPECT_TRUE(ui->btnHintByAds->activeSelf());
    EXPECT_TRUE(ui->GetStatusPopUpTip());
    EXPECT_TRUE(gc->pause());
    EXPECT_EQ(Events("Click_hint_by_key"), 1);
}

// The tip popup's picture is Part1/N for the first thirty levels and Part2/(N - 30) after them.
// Each name has its own picture in a scratch generated dir; Part1/31 is there too, so a level 31
// that took the first series would show it.
TEST_F(GameFlowTest, HintPicturesAfterTheThirtiethLevelComeFromPart2) {
    // Declared before useScratch and so destroyed after it: the generated dir is switched back
    // before the scratch one goes away.
    TempDir generated;
    for (const char* name : {"Part1/30", "Part1/31", "Part2/1"}) {
        std::filesystem::path file = generated.path() / (std::string(name) + ".svg");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>)";
    }
    // Switches the generated dir for the length of the test and restores it even when an ASSERT
    // returns early. The sprite cache is dropped both ways, so that a picture loaded from one dir
    // is not served for the other.
    struct GeneratedDir {
        explicit GeneratedDir(const std::filesystem::path& dir) {
            engine::Resources::setGeneratedDir(dir);
            engine::Sprites::ClearCache();
        }
        ~GeneratedDir() {
            engine::Resources::setGeneratedDir(saved);
            engine::Sprites::ClearCache();
        }
        // Member initialisers run before the constructor body, so this holds the previous dir and
        // not the scratch one.
        std::filesystem::path saved = engine::Resources::generatedDir();
    } useScratch(generated.path());
    UseLevels(std::vector<std::string>(31, LevelText("L", "Normal", 1, 1)));
    const engine::Ref<engine::Image>& tip = UIController::Instance()->popupTips->mainTipImage;
    // The index counts from 0 and the picture from 1: index 29 is level 30 and takes Part1/30,
    // index 30 is level 31 and takes Part2/1, since 31 - 30 = 1.
    for (auto [index, resource] : {std::pair{29, "Part1/30"}, std::pair{30, "Part2/1"}}) {
        Spawn(index);
        ASSERT_TRUE(tip->sprite) << "level " << index + 1;
        EXPECT_EQ(tip->sprite->resource, resource) << "level " << index + 1;
    }
}

TEST_F(GameFlowTest, UnpauseFollowsTheFinishFlag) {
    auto* gc = GameController::Instance();
    gc->setFinish(true);
    // Starts unpaused, so the pause expected below must come from ShowShop, which leaves pause
    // equal to the finish flag at both calls.
    gc->setPause(false);
    UIController::Instance()->ShowShop(true);
    EXPECT_TRUE(gc->pause());
    gc->setFinish(false);
    UIController::Instance()->ShowShop(false);
    EXPECT_FALSE(gc->pause());
}

TEST_F(GameFlowTest, CounterAndRatePopupRules) {
    auto* ui = UIController::Instance();
    for (int t : {0, -3}) {
        ui->SetCounterText(t);
        EXPECT_FALSE(ui->counterText->gameObject().activeSelf());
    }
    ui->SetCounterText(1);
    EXPECT_TRUE(ui->counterText->gameObject().activeSelf());
    EXPECT_EQ(ui->counterText->text, "1");

    // Opening the popup stores 5 as the preset rating before any star is touched.
    ui->ShowRatePopup();
    EXPECT_EQ(session.prefs().GetInt(PrefKeys::kRated), 5);
    // The argument is a star's index from 0 and the stored rating is that plus one, so 4 then 0
    // ends at 1. Going from high to low also shows that stars already lit are turned off again.
    ui->RatePopUP(4);
    ui->RatePopUP(0);
    EXPECT_EQ(session.prefs().GetInt(PrefKeys::kRated), 1);
    EXPECT_FALSE(ui->gotoStore);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ui->starImgs[static_cast<size_t>(i)]->color.a, i == 0 ? 1.0f : 0.0f);
    // Valid indexes are 0 to 4; one past either end leaves the stored rating as it was.
    ui->RatePopUP(5);
    ui->RatePopUP(-1);
    EXPECT_EQ(session.prefs().GetInt(PrefKeys::kRated), 1);
    ui->Norate();
    EXPECT_FALSE(session.prefs().HasKey(PrefKeys::kRated));
}

TEST_F(GameFlowTest, ResultIconReportsOnlyWhenShown) {
    int before = Events("fail_level_") + Events("win_level_");
    // The first argument says whether to show the icon and the second whether it is a win. A
    // hidden result must send no event, even for a win.
    UIController::Instance()->ShowResult(false, true);
    EXPECT_EQ(Events("fail_level_") + Events("win_level_"), before);
    EXPECT_FALSE(UIController::Instance()->winIcon->gameObject().activeSelf());
    UIController::Instance()->ShowResult(true, false);
    EXPECT_EQ(Events("fail_level_"), 1);
    EXPECT_TRUE(UIController::Instance()->loseIcon->gameObject().activeSelf());
}

TEST_F(GameFlowTest, LevelLeftForHomeNeverFinishesAndPlayStartsItFresh) {
    std::string why;
    // No fixture levels here: this test plays the game's own first level, for which a stored
    // solution exists.
    ASSERT_TRUE(session.PressButton("StartButton", &why)) << why;
    session.RunSeconds(0.5);
    Stroke solution;
    ASSERT_TRUE(LoadSolution(1, solution, &why)) << why;
    PlayStroke(session, solution);
    session.RunSeconds(1);  // the countdown runs
    // Read while the level is live, then used to wait well beyond the point where its countdown
    // would have judged.
    int maxTime = LevelManager::Instance()->MaxTimeCountDown();
    ASSERT_TRUE(session.PressButton("HomeButton", &why)) << why;
    ASSERT_NE(session.Find("HomePanel"), nullptr);
    session.RunSeconds(maxTime + 3.0);
    // A reference to the live list, so the same name also sees the attempt decided after the
    // second start.
    auto& attempts = GameController::Instance()->attempts().records();
    EXPECT_TRUE(attempts.empty()) << "decided behind the home screen";
    EXPECT_EQ(LevelManager::Instance()->indexLevel(), 0);

    ASSERT_TRUE(session.PressButton("StartButton", &why)) << why;
    session.RunSeconds(0.5);
    auto* ui = UIController::Instance();
    EXPECT_EQ(session.Find("WinPanel"), nullptr);
    EXPECT_NE(session.Find("MainPanel"), nullptr);
    EXPECT_FALSE(ui->Blocked());
    EXPECT_TRUE(DrawController::Instance()->points().empty()) << "the old line is still there";
    EXPECT_EQ(DrawController::Instance()->lineRenderer()->positionCount(), 0);
    EXPECT_FALSE(DrawController::Instance()->drawed);
    EXPECT_EQ(ui->lvDesText->text, TextDefine::GetTextQuestion("1"));
    EXPECT_EQ(LevelManager::Instance()->indexLevel(), 0);

    // The fresh level plays as any other.
    PlayStroke(session, solution);
    // Allows for the countdown and then the delay before the win panel. The win also shows that
    // this stroke solves the level, so the empty list earlier was not due to a bad line.
    session.RunSeconds(maxTime + 2.0);
    ASSERT_EQ(attempts.size(), 1u);
    EXPECT_EQ(attempts[0].level, 1);
    EXPECT_EQ(attempts[0].result, AttemptResult::Won);
    EXPECT_NE(session.Find("WinPanel"), nullptr);
}

// Counts launch events by their token; entries of another kind in the same log are passed over.
int LaunchEvents(GameSession& s) {
    int n = 0;
    for (auto& e : s.events().events())
        if (e.value("kind", "") == "event" && e.value("token", "") == "lnch01") ++n;
    return n;
}

TEST(GameLaunchTest, FirstLaunchAndDayMarks) {
    engine::Clock::SetTodayForTesting(engine::Date{11, 1, 2026});
    SessionOptions o;
    o.quietLog = true;
    // The process id keeps parallel runs apart. The dir is removed before use, since leftovers
    // would make the first session look like a later launch.
    auto dir =
        std::filesystem::temp_directory_path() / ("inkguard-launch-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // Preferences must reach the disk here, because the second session has to find what the first
    // one stored.
    o.persist = true;
    o.dataDir = dir;
    {
        engine::Log::Capture log;
        GameSession first(o);
        ASSERT_TRUE(first.ok());
        // With -1 as the default, a 0 proves that the first launch wrote the starting level.
        EXPECT_EQ(first.prefs().GetInt(PrefKeys::kLevel, -1), 0);
        EXPECT_EQ(first.prefs().GetInt("1112026"), 1);
        EXPECT_TRUE(log.Contains("Date : 1112026"));
        EXPECT_EQ(LaunchEvents(first), 1);
    }
    // The key joins the date's numbers without separators, so 11 then 1 reads the same as 1 then
    // 11. The second session finds the mark already set and neither logs the date nor sends the
    // launch event. The first session's scope has closed by now, so the two do not share the dir
    // at once.
    engine::Clock::SetTodayForTesting(engine::Date{1, 11, 2026});  // the same key
    {
        engine::Log::Capture log;
        GameSession second(o);
        EXPECT_FALSE(log.Contains("Date : 1112026"));
        EXPECT_EQ(LaunchEvents(second), 0);
    }
    // The date override is process-wide, so it is lifted for the tests that run after this one.
    engine::Clock::SetTodayForTesting(std::nullopt);
    std::filesystem::remove_all(dir);
}

}  // namespace
