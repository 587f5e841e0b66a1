// The home screen, settings, level picker and sound controller on the real scene.
#include <gtest/gtest.h>

#include "app/Attempt.h"
#include "app/GameSession.h"
#include "app/Stroke.h"
#include "engine/content/Template.h"
#include "engine/core/FrameRate.h"
#include "engine/platform/Log.h"
#include "engine/platform/UrlOpener.h"
#include "engine/services/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "flow/LevelManager.h"
#include "flow/PrefKeys.h"
#include "screens/ButtonController.h"
#include "screens/HomeUI.h"
#include "screens/SettingUI.h"
#include "screens/SoundController.h"
#include "screens/UIController.h"
#include "screens/UILevelPickup.h"

namespace {

// Drives the real scene through button presses and direct controller calls, then reads back
// objects, stored preferences and audio state. The fixture builds the session before the test body
// but runs no frame, so a test can store preferences first and then call Start(), whose first
// frame makes the screens read them. PickerTest adds the way into the level picker and a snapshot
// of what an item shows. The last test uses a bare scene instead, to see which of two objects
// survives.
class ScreensTest : public ::testing::Test {
protected:
    ScreensTest() : session(Options()) {}
    static SessionOptions Options() {
        SessionOptions o;
        o.quietLog = true;
        return o;
    }
    void Start() {
        ASSERT_TRUE(session.ok()) << session.error();
        session.Frame();
    }
    HomeUI* Home() { return session.scene().FindObjectOfType<HomeUI>(); }
    // Click sounds are counted on this source, which sits on the controller's own object; the
    // music plays on MainTheme.
    engine::AudioSource* Effects() {
        return SoundController::Instance()->GetComponent<engine::AudioSource>();
    }
    // Scans the scene's object list, so a switched-off button is returned too and its activeSelf()
    // can be read. The first object with the name wins, and an unknown name gives null, which the
    // callers do not expect.
    engine::SceneObject* Obj(const std::string& name) {
        for (auto& o : session.scene().objects())
            if (o->name() == name) return o.get();
        return nullptr;
    }
    // The frame after the press lets the screens react before the caller checks them. A failed
    // ASSERT here leaves only this helper: the test is marked failed but goes on.
    void Press(const std::string& name) {
        std::string why;
        ASSERT_TRUE(session.PressButton(name, &why)) << why;
        session.Frame();
    }
    GameSession session;
};

TEST_F(ScreensTest, FirstLaunchHasMusicAndSoundOn) {
    Start();
    Home()->OpenSetting();
    EXPECT_TRUE(Obj("MusicOnButton")->activeSelf());
    EXPECT_FALSE(Obj("MusicOffButton")->activeSelf());
    EXPECT_TRUE(Obj("SoundOnButton")->activeSelf());
    EXPECT_TRUE(SoundController::Instance()->isMusic());
    EXPECT_TRUE(SoundController::Instance()->MainTheme->isPlaying());
    EXPECT_EQ(SoundController::Instance()->MainTheme->clip->name, "Home_sound");
}

TEST_F(ScreensTest, MusicToggleStoresAndMutesTheRunningTheme) {
    Start();
    Press("SettingButton");
    // Taken after the settings button, so that a click from opening the panel is not counted as
    // the toggle's.
    int clicks = Effects()->oneShotCount();
    Press("MusicOnButton");
    EXPECT_EQ(Effects()->oneShotCount(), clicks + 1);  // the click comes before the change
    EXPECT_EQ(session.prefs().GetInt(PrefKeys::kMusic, -1), 0);
    EXPECT_FALSE(SoundController::Instance()->isMusic());
    EXPECT_TRUE(SoundController::Instance()->MainTheme->mute);
    EXPECT_TRUE(SoundController::Instance()->MainTheme->isPlaying());
    EXPECT_TRUE(Obj("MusicOffButton")->activeSelf());
    EXPECT_FALSE(Obj("MusicOnButton")->activeSelf());
}

TEST_F(ScreensTest, SoundToggleClicksOnlyWhenTurnedOn) {
    Start();
    Press("SettingButton");
    int clicks = Effects()->oneShotCount();
    Press("SoundOnButton");
    // Turning sound off takes effect before the click would play, so the count stays; turning it
    // on again enables sound first, and that click is counted.
    EXPECT_EQ(Effects()->oneShotCount(), clicks);
    // One button writes both keys. At launch kIsVibrate decides over kSound, so leaving it at 1
    // would bring the sound back on the next start.
    EXPECT_EQ(session.prefs().GetInt(PrefKeys::kIsVibrate, -1), 0);
    EXPECT_EQ(session.prefs().GetInt(PrefKeys::kSound, -1), 0);
    EXPECT_EQ(Effects()->volume, 0.0f);  // it had played a click already
    Press("SoundOffButton");
    EXPECT_EQ(Effects()->oneShotCount(), clicks + 1);
    EXPECT_EQ(Effects()->volume, 1.0f);
}

TEST_F(ScreensTest, StoredSoundSwitchOfTheHomeScreenWinsAtLaunch) {
    // The two keys disagree on purpose: 0 here against 1 in kSound. They have to be stored before
    // Start(), because the first frame settles the conflict and rewrites kSound to 0.
    session.prefs().SetInt(PrefKeys::kIsVibrate, 0);
    session.prefs().SetInt(PrefKeys::kSound, 1);
    session.prefs().SetInt(PrefKeys::kMusic, 2);  // not 1: the home screen reads it as off
    Start();
    EXPECT_FALSE(SoundController::Instance()->isSound());
    EXPECT_EQ(session.prefs().GetInt(PrefKeys::kSound), 0);
    EXPECT_FALSE(SoundController::Instance()->isMusic());
    int clicks = Effects()->oneShotCount();
    SoundController::Instance()->PlaySound("Button_sound");
    EXPECT_EQ(Effects()->oneShotCount(), clicks);
}

TEST_F(ScreensTest, UnlockAllOpensEveryLevelAndHidesItself) {
    Start();
    Press("WinAllButton");
    // The stored count becomes the number of levels, one past the last index; the picker reads
    // that as everything open and no level current.
    EXPECT_EQ(session.prefs().GetInt(PrefKeys::kCountLvUnlock),
              LevelManager::Instance()->countLevel());
    EXPECT_EQ(session.Find("WinAllButton"), nullptr);
}

// The settings' About button opens the information page and the rate popup's Rate button the
// store page; when no browser can be started, the log says which address could not be opened.
TEST_F(ScreensTest, AboutAndRateOpenTheirPagesOrLogTheAddress) {
    Start();
    std::vector<std::vector<std::string>> opened;
    bool starts = true;
    // The launcher keeps references to opened and starts, so it is replaced by an empty one before
    // these locals go out of scope. Its return value tells the opener whether the browser started.
    engine::UrlOpener::SetLauncherForTesting([&](const std::vector<std::string>& argv) {
        opened.push_back(argv);
        return starts;
    });
    engine::Log::Capture log;
    Press("SettingButton");
    Press("AboutButton");
    UIController::Instance()->GotoRate();  // the Rate button's binding; no star chosen yet
    starts = false;
    Press("AboutButton");
    UIController::Instance()->GotoRate();
    engine::UrlOpener::SetLauncherForTesting({});

    const std::string about = engine::Settings::String("infoPageUrl"),
                      store = engine::Settings::String("storePageUrl");
    EXPECT_EQ(
        opened,
        (std::vector<std::vector<std::string>>{
            {"xdg-open", about}, {"xdg-open", store}, {"xdg-open", about}, {"xdg-open", store}}));
    // Each address was opened twice, but only the second attempt failed, hence one line for each.
    EXPECT_EQ(log.Count("url: could not open " + about), 1u);
    EXPECT_EQ(log.Count("url: could not open " + store), 1u);
}

TEST_F(ScreensTest, ThemesFollowTheirRules) {
    Start();
    auto* sc = SoundController::Instance();
    auto* music = sc->MainTheme.get();
    // Gives the theme a position above zero, so that a restart by the calls below would show as a
    // time under t.
    session.RunSeconds(1);
    float t = music->time();
    sc->Playtheme(ScreenState::HOME);
    sc->Playtheme(ScreenState::NONE);
    session.Frame();
    EXPECT_GT(music->time(), t);  // not restarted
    sc->PlaySuccessTheme();
    EXPECT_EQ(music->clip->name, "Success_sound");
    EXPECT_FALSE(music->loop);
    // NONE left the running home theme alone above; after the success theme it has to bring back
    // the home clip, its looping and its volume.
    sc->Playtheme(ScreenState::NONE);
    EXPECT_EQ(music->clip->name, "Home_sound");
    EXPECT_TRUE(music->loop);
    EXPECT_EQ(music->volume, 0.7f);
    int stores = static_cast<int>(session.prefs().All().size());
    sc->setIsMusic(true);  // unchanged: stores nothing
    EXPECT_EQ(static_cast<int>(session.prefs().All().size()), stores);
    // An unknown clip name has to be tolerated: the test passes if the call simply returns.
    sc->PlaySound("No_such_sound");
}

class PickerTest : public ScreensTest {
protected:
    // Goes through the home screen's button, so a test that opens the picker again presses
    // BackButton first.
    UILevelPickup* Open() {
        Press("LevelButton");
        return session.scene().FindObjectOfType<UILevelPickup>();
    }
    struct ItemState {
        std::string number;
        bool locked, current, tick;
    };
    ItemState State(LevelUIItem* item) {
        return {item->numberText->text, item->lockImg->activeSelf(), item->flagImg->activeSelf(),
                item->tickImg->activeSelf()};
    }
};

TEST_F(PickerTest, LabelsLocksAndStatesFollowStoredProgress) {
    struct Case {
        int unlock;  // -1: absent
        std::string label;
        int current;  // index showing the flag, -1 none
        int firstLocked;
    };
    Start();
    const int n = LevelManager::Instance()->countLevel();
    const std::string all = "/" + std::to_string(n);
    const std::string full = std::to_string(n) + all;
    // A stored 2 opens indices 0 to 2, puts the flag on index 2 and reads "3/n". An absent key
    // acts like 0. At n all levels are open and none is current, and n + 1 must look the same
    // rather than read past the end.
    for (const Case& c : {Case{-1, "1" + all, 0, 1}, Case{2, "3" + all, 2, 3}, Case{n, full, -1, n},
                          Case{n + 1, full, -1, n}}) {
        // One session serves all cases and its preferences carry over, so the absent case has to
        // come first.
        if (c.unlock >= 0) session.prefs().SetInt(PrefKeys::kCountLvUnlock, c.unlock);
        auto* picker = Open();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->levelProcess->text, c.label);
        ASSERT_EQ(static_cast<int>(picker->lvUIList.size()), n);
        for (int i = 0; i < n; ++i) {
            ItemState s = State(picker->lvUIList[static_cast<size_t>(i)].get());
            EXPECT_EQ(s.number, std::to_string(i + 1));
            EXPECT_EQ(s.locked, i >= c.firstLocked) << c.label << " item " << i;
            EXPECT_EQ(picker->lvUIList[static_cast<size_t>(i)]->btnPlay->interactable,
                      i < c.firstLocked);
            EXPECT_EQ(s.current, i == c.current) << c.label << " item " << i;
            // The tick is on each item but the current one, locked items included: with a stored
            // 2, index 3 shows both lock and tick.
            EXPECT_EQ(s.tick, i != c.current);
        }
        Press("BackButton");
    }
}

TEST_F(PickerTest, OpeningTwiceMakesNoSecondSetOfCopies) {
    Start();
    auto* picker = Open();
    Press("BackButton");
    picker = Open();
    const int n = LevelManager::Instance()->countLevel();
    EXPECT_EQ(static_cast<int>(picker->lvUIList.size()), n);
    // The hidden template and one copy per level.
    EXPECT_EQ(picker->contentTrans->transform().childCount(), n + 1);
}

TEST_F(PickerTest, ChoosingAnOpenLevelPlaysIt) {
    session.prefs().SetInt(PrefKeys::kCountLvUnlock, 3);
    Start();
    auto* picker = Open();
    // A stored 3 opens indices 0 to 3, which makes index 4 the first locked one. Its Click()
    // returns false and must start nothing.
    EXPECT_FALSE(picker->lvUIList[4]->btnPlay->Click());  // locked
    ASSERT_TRUE(picker->lvUIList[2]->btnPlay->Click());
    session.RunSeconds(0.3);
    // The stored level is a zero-based index: the item labelled 3 stores 2.
    EXPECT_EQ(session.prefs().GetInt(PrefKeys::kLevel), 2);
    EXPECT_EQ(LevelManager::Instance()->indexLevel(), 2);
    ASSERT_NE(LevelManager::Instance()->curLevel(), nullptr);
    EXPECT_EQ(session.Find("HomePanel"), nullptr);
    EXPECT_EQ(session.Find("PickLevelPanel"), nullptr);
    EXPECT_NE(session.Find("MainPanel"), nullptr);
}

TEST_F(PickerTest, MyLevelsPlayLikeShippedOnesAndKeepTheirOwnProgress) {
    // Both keys get a known value, so the end of the test can show that winning one's own level
    // left them at 4.
    session.prefs().SetInt(PrefKeys::kCountLvUnlock, 4);
    session.prefs().SetInt(PrefKeys::kLevel, 4);
    Start();
    LevelManager* lm = LevelManager::Instance();
    auto* picker = Open();
    Press("MyLevelsTab");
    EXPECT_EQ(picker->pickTitle->text, "My levels");
    EXPECT_NE(session.Find("EmptyOwn"), nullptr) << "no levels of one's own yet";
    // The main set's items are hidden, not removed, so lvUIList can still be indexed when the main
    // page returns below.
    for (auto& item : picker->lvUIList) EXPECT_FALSE(item->gameObject().activeSelf());
    Press("BackButton");

    // A level of one's own: shipped level 3 (roll to the flag), under an id of its own.
    lm->lstOwnLevel = {engine::Templates::Load("levels/003.json")};
    // The own-level lists run in parallel: index 0 of each describes the same level. The id
    // becomes part of the key that records the win, so it must match the one read back below.
    lm->ownLevelIds = {"f00d"};
    lm->ownLevelNames = {"Roll"};
    // The picker comes back on the page it was left on, so the tab is not pressed again, and it
    // builds its items from the lists just filled.
    picker = Open();
    EXPECT_EQ(picker->levelProcess->text, "0/1 won");
    EXPECT_EQ(session.Find("EmptyOwn"), nullptr);
    ASSERT_EQ(picker->ownUIList.size(), 1u);
    EXPECT_FALSE(picker->ownUIList[0]->tickImg->activeSelf());
    Press("MyLevel1Button");
    session.RunSeconds(0.3);
    ASSERT_TRUE(lm->playingOwn());
    ASSERT_NE(lm->curLevel(), nullptr);
    EXPECT_EQ(session.Find("LevelLabel")->GetComponent<engine::Label>()->text, "Roll");

    Stroke solution;
    std::string why;
    // The solution of shipped level 3 fits here because the own level was loaded from the same
    // template.
    ASSERT_TRUE(LoadSolution(3, solution, &why)) << why;
    AttemptOutcome won = RunUntilDecided(session, 12, PlayStroke(session, solution));
    EXPECT_EQ(won.result, "win");
    // Its own record, and the main set's progress as it was.
    EXPECT_EQ(session.prefs().GetInt(std::string(PrefKeys::kOwnWonPrefix) + "f00d"), 1);
    EXPECT_EQ(session.prefs().GetInt(PrefKeys::kLevel), 4);
    EXPECT_EQ(session.prefs().GetInt(PrefKeys::kCountLvUnlock), 4);
    // The items were filled in before the win, so the picker has to be refreshed before the tick
    // and the count can change.
    picker->UpdateUI();
    EXPECT_TRUE(picker->ownUIList[0]->tickImg->activeSelf());
    EXPECT_EQ(picker->levelProcess->text, "1/1 won");

    // Back on the main page, Play is the main set's again.
    picker->ShowPage(false);
    // Starting a main-set item has to end own-level play as well as set the index; otherwise
    // playingOwn() would stay true from the level before.
    picker->lvUIList[1]->PlayThisLevel();
    EXPECT_FALSE(lm->playingOwn());
    EXPECT_EQ(lm->indexLevel(), 1);
}

}  // namespace

namespace {

// The sound controller is created first and has to remain the instance. The object holding the
// ButtonController is the one removed, and the check comes after a frame has let that happen.
TEST(ButtonControllerTest, SecondHolderOfTheSoundControllerIsRemoved) {
    engine::Scene scene;
    auto* sound = scene.CreateObject("Sound")->AddComponent<SoundController>();
    engine::SceneObject* holder = scene.CreateObject("Buttons");
    holder->AddComponent<ButtonController>();
    scene.Frame(engine::kFrameTime);
    EXPECT_EQ(scene.FindByName("Buttons"), nullptr);
    EXPECT_EQ(SoundController::Instance(), sound);
}

}  // namespace
