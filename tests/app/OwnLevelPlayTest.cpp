// A level of one's own in play: its hint picture, its own events, and the editor's Test of it.
// The level is shipped level 1 (a shelter over the hero) with its two solutions, stored proven.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/Attempt.h"
#include "app/EditorWindow.h"
#include "app/GameSession.h"
#include "app/HintPicture.h"
#include "app/Stroke.h"
#include "editor/LevelStore.h"
#include "engine/content/Resources.h"
#include "engine/services/EventLog.h"
#include "engine/services/LocalAdNetwork.h"
#include "engine/services/Settings.h"
#include "engine/ui/Label.h"
#include "flow/FlowRegistration.h"
#include "flow/GameController.h"
#include "flow/LevelManager.h"
#include "flow/PrefKeys.h"
#include "screens/Popups.h"
#include "screens/UIController.h"
#include "services/AdManager.h"
#include "tests/engine/platform/TestSupport.h"

namespace {

namespace fs = std::filesystem;

editor::LevelDocument ShelterLevel(bool withLines = true) {
    RegisterGameTypes();
    auto doc = editor::LevelDocument::FromTemplate(
        nlohmann::json::parse(engine::Resources::ReadText("levels/001.json").value_or("{}")));
    for (const char* file : {"solutions/001.json", "solutions/001-b.json"}) {
        Stroke s;
        std::string why;
        EXPECT_TRUE(LoadContentStroke(file, s, &why)) << why;
        if (withLines) doc.solutions.push_back(s.points);
    }
    return doc;
}

bool Shown(GameSession& s, const char* name) {
    const engine::SceneObject* o = s.Find(name);
    return o && o->activeInHierarchy();
}

const engine::Sprite& TipPicture() {
    return UIController::Instance()->popupTips->mainTipImage->sprite;
}

std::vector<std::string> AnalyticsEvents(GameSession& s) {
    std::vector<std::string> out;
    for (const nlohmann::json& e : s.events().events())
        if (e.value("service", "") == "analytics") out.push_back(e.value("event", ""));
    return out;
}

// My levels holds the shelter level, stored proven (with its hint picture, or as an older build
// stored it, without one); the game is open on it, one key in hand.
class OwnLevelPlayTest : public ::testing::Test {
protected:
    void Open(bool withPicture, bool ads = false) {
        std::string why;
        ASSERT_TRUE(store.Save("Shelter", doc, true, &why)) << why;
        if (withPicture) ASSERT_TRUE(StoreOwnHintPicture(store, "Shelter", doc, &why)) << why;
        SessionOptions o;
        o.quietLog = true;
        o.persist = true;
        o.dataDir = dir.path();
        o.ads = ads;
        session = std::make_unique<GameSession>(o);
        ASSERT_TRUE(session->ok()) << session->error();
        session->prefs().SetInt(PrefKeys::kKeyHint, 1);
        session->adNetwork().SetFill(1);
        session->Frame();
        session->events().Clear();  // the game's start, on the home screen
        for (const char* button : {"LevelButton", "MyLevelsTab", "MyLevel1Button"}) {
            ASSERT_TRUE(session->PressButton(button, &why)) << why;
            session->Frame();
        }
        session->RunSeconds(0.3);
        ASSERT_TRUE(LevelManager::Instance()->playingOwn());
        ASSERT_NE(LevelManager::Instance()->curLevel(), nullptr);
    }
    TempDir dir;
    editor::LevelStore store{dir.path()};
    editor::LevelDocument doc = ShelterLevel();
    std::string id = editor::LevelStore::Fingerprint(doc);
    std::unique_ptr<GameSession> session;
};

// A key opens the picture stored with the level, the level with its first solution drawn (the
// same picture the shipped levels' hints are). A level stored without one offers no hint.
TEST_F(OwnLevelPlayTest, TheHintShowsThePictureStoredWithTheLevel) {
    Open(true);
    ASSERT_TRUE(Shown(*session, "HintByKeyButton"));
    std::string why;
    ASSERT_TRUE(session->PressButton("HintByKeyButton", &why)) << why;
    session->Frame();
    EXPECT_TRUE(UIController::Instance()->GetStatusPopUpTip());
    ASSERT_NE(TipPicture(), nullptr) << "the hint card is empty";
    EXPECT_EQ(fs::path(TipPicture()->path), store.HintPicture("Shelter", doc));
    EXPECT_EQ(GameController::Instance()->keyInStore(), 0);
}

TEST_F(OwnLevelPlayTest, ALevelStoredWithoutAPictureOffersNoHint) {
    Open(false);
    EXPECT_FALSE(Shown(*session, "HintByKeyButton"));
    EXPECT_FALSE(Shown(*session, "HintByAdsButton"));
    EXPECT_TRUE(Shown(*session, "ResetButton"));
}

// A loss, a hint and a win of a level of one's own are its own events, named by its id; none is
// a main level's event, attribution hears of no level, and the main set's progress is as it was.
TEST_F(OwnLevelPlayTest, ItsEventsAreItsOwnAndNoneCountsForTheMainSet) {
    Open(true);
    session->prefs().SetInt(PrefKeys::kLevel, 4);
    // A flat stroke in an empty corner, far below the hero: the saws fall on him.
    Stroke stray{Stroke::Space::World, {{-18, -33}, {-17, -33}, {-16, -33}, {-15, -33}}};
    ASSERT_EQ(RunUntilDecided(*session, 12, PlayStroke(*session, stray)).result, "lose");
    session->RunSeconds(3);  // the loss resets the level
    std::string why;
    ASSERT_TRUE(session->PressButton("HintByKeyButton", &why)) << why;
    session->Frame();
    ASSERT_TRUE(session->PressButton("OkButton", &why)) << why;
    session->Frame();
    ASSERT_FALSE(UIController::Instance()->GetStatusPopUpTip());
    Stroke solution{Stroke::Space::World, doc.solutions[0]};
    PlayStroke(*session, solution);
    const auto& attempts = GameController::Instance()->attempts().records();
    for (int f = 0; f < 12 * 60 && attempts.size() < 2; ++f) session->Frame();
    ASSERT_EQ(attempts.size(), 2u);
    EXPECT_EQ(attempts.back().result, AttemptResult::Won);

    const std::vector<std::string> events = AnalyticsEvents(*session);
    for (const std::string& name : {"start_own_level_" + id, "fail_own_level_" + id,
                                    "Click_hint_by_key_own_level_" + id, "win_own_level_" + id})
        EXPECT_NE(std::find(events.begin(), events.end(), name), events.end()) << name;
    for (const std::string& name : events)
        EXPECT_TRUE(name.find("_level_") == std::string::npos ||
                    name.find("_own_level_") != std::string::npos)
            << "a main level's event: " << name;
    const std::string levelToken = engine::Settings::String("attributionLevelToken");
    for (const nlohmann::json& e : session->events().events())
        EXPECT_NE(e.value("token", ""), levelToken) << "attribution heard of a level: " << e.dump();
    EXPECT_EQ(session->prefs().GetInt(PrefKeys::kLevel), 4);
    EXPECT_EQ(session->prefs().GetInt(std::string(PrefKeys::kOwnWonPrefix) + id), 1);
}

// A level skipped with a video is left for later, not marked won; the next one opens.
TEST_F(OwnLevelPlayTest, ASkippedLevelIsNotMarkedWon) {
    Open(true, /*ads=*/true);
    auto loaded = [] {
        return AdManager::instance->rewardedAd && AdManager::instance->rewardedAd->IsLoaded();
    };
    for (int f = 0; f < 600 && !loaded(); ++f) session->Frame();
    ASSERT_TRUE(loaded());
    GameController::Instance()->OnClickSkipLevel();
    session->adNetwork().FinishShowing();
    session->Frame();
    session->adNetwork().CloseShowing();
    session->RunSeconds(0.5);
    EXPECT_EQ(session->prefs().GetInt(std::string(PrefKeys::kOwnWonPrefix) + id, 0), 0);
    const std::vector<std::string> events = AnalyticsEvents(*session);
    EXPECT_NE(std::find(events.begin(), events.end(), "ad_reward_complete_own_level_" + id),
              events.end());
}

// The editor's Test: the title is the level's name; a hint shows its picture at once and costs
// nothing (its button without the video badge), Skip ends the test (the home screen is what Test
// goes back to the editor on), and no keys are offered. A level with no line yet has no hint to
// show.
TEST(EditorTestSessionTest, TheTitleIsTheLevelsNameAndItsButtonsServeTheTest) {
    for (bool withLines : {true, false}) {
        for (auto [width, height] : {std::pair{540, 960}, std::pair{960, 540}}) {
            SCOPED_TRACE(std::string(withLines ? "with" : "without") + " lines, " +
                         std::to_string(width) + "x" + std::to_string(height));
            TempDir scratch;
            SessionOptions o;
            o.quietLog = true;
            o.screenWidth = width;
            o.screenHeight = height;
            std::string why;
            auto game =
                OpenTestSession(o, ShelterLevel(withLines), "Saw_roof", scratch.path(), &why);
            ASSERT_NE(game, nullptr) << why;
            EXPECT_EQ(UIController::Instance()->level->text, "Saw roof");
            EXPECT_FALSE(Shown(*game, "KeysButton"));
            EXPECT_FALSE(Shown(*game, "VideoBadge")) << "a video badge on a button that shows none";
            EXPECT_FALSE(Shown(*game, "HintByKeyButton"));
            ASSERT_EQ(Shown(*game, "HintByAdsButton"), withLines);
            if (withLines) {
                ASSERT_TRUE(game->PressButton("HintByAdsButton", &why)) << why;
                game->Frame();
                EXPECT_TRUE(UIController::Instance()->GetStatusPopUpTip());
                EXPECT_NE(TipPicture(), nullptr) << "the hint card is empty";
                EXPECT_FALSE(UIController::Instance()->NoVideoShowed());
                ASSERT_TRUE(game->PressButton("OkButton", &why)) << why;
                game->Frame();
            }
            ASSERT_TRUE(game->PressButton("SkipButton", &why)) << why;
            game->Frame();
            EXPECT_FALSE(UIController::Instance()->NoVideoShowed());
            EXPECT_NE(game->Find("HomePanel"), nullptr) << "Skip did not end the test";
        }
    }
}

}  // namespace
