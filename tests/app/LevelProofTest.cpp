// Prove and Save in the editor's screen: Prove runs the checker's fairness trials and shows one
// line per test; Save makes a level playable only when it was proven as it is, and only the
// playable ones reach My levels.
#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "app/HintPicture.h"
#include "app/LevelProof.h"
#include "editor/EditorScreen.h"
#include "editor/LevelStore.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "flow/LevelManager.h"
#include "tests/engine/platform/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using editor::EditorScreen;
using editor::StrokePoints;

// A roof over the hero, flat from x -6 to 6 at height y.
StrokePoints Roof(float y) {
    StrokePoints s;
    for (int i = 0; i <= 40; ++i) s.push_back({-6 + 12.0f * static_cast<float>(i) / 40, y});
    return s;
}

class LevelProofTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen = scene.CreateObject("Editor")->AddComponent<EditorScreen>();
        screen->dataDir = dir.path();
        screen->hooks.prove = [](const editor::LevelDocument& doc, const std::string& name) {
            return ProveLevel(CommonFlags{}, doc, name);
        };
        screen->hooks.hintPicture = OwnHintPicture;
        screen->Open(editor::LevelDocument(), "Roof");
        scene.Frame(engine::kFrameTime);
        // A hero on the ground and a saw over it: only a roof keeps the hero alive.
        auto& e = screen->model();
        e.Place("ground", {0, -20});
        e.Place("hero", {0, -16});
        e.Place("saw", {0, 5});
    }
    std::vector<std::string> Failed() const {
        std::vector<std::string> out;
        for (auto& t : screen->proof()->tests)
            if (!t.ok) out.push_back(t.name);
        return out;
    }

    TempDir dir;
    engine::Scene scene;
    EditorScreen* screen = nullptr;
    editor::LevelStore store{dir.path()};
};

TEST_F(LevelProofTest, AFairLevelIsProvenTestByTestAndSavesAsPlayable) {
    screen->model().SetSolutions({Roof(-9), Roof(-5)});
    screen->Prove();
    ASSERT_TRUE(screen->proof().has_value());
    EXPECT_TRUE(screen->proof()->ok()) << screen->proof()->Summary();
    // Both solutions, their wobbled and moved copies, the careless lines, people's lines, the
    // goals, the question and the view.
    EXPECT_GE(screen->proof()->tests.size(), 17u);
    // Every row shows between the popup's title and its OK button (the list scrolls), none over
    // another.
    auto rectOf = [&](const std::string& name) {
        engine::SceneObject* o = scene.FindByName(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? o->GetComponent<engine::RectTransform>()->ReferenceRect() : engine::Rect{};
    };
    const engine::Rect ok = rectOf("ProofClose"), title = rectOf("ProofTitle");
    float below = title.y;
    for (size_t i = 0; i < screen->proof()->tests.size(); ++i) {
        engine::Rect row = rectOf("ProofRow" + std::to_string(i));
        EXPECT_LE(row.y + row.height, below + 0.01f) << "row " << i;
        below = row.y;
    }
    // The rows scroll in a view that is clear of the OK button.
    engine::Rect view = rectOf("ProofRows");
    EXPECT_GE(view.y, ok.y + ok.height) << "the list is clear of the OK button";
    EXPECT_LE(view.y + view.height, title.y + 0.01f);
    screen->Save();
    std::string why;
    auto stored = store.Load("Roof", &why);
    ASSERT_TRUE(stored) << why;
    EXPECT_TRUE(stored->proven);
    EXPECT_TRUE(stored->doc == screen->model().doc()) << "saved and loaded is the same level";
    ASSERT_EQ(store.Proven().size(), 1u);
    const fs::path hint = store.HintPicture("Roof", stored->doc);
    EXPECT_TRUE(fs::is_regular_file(hint)) << "no hint picture beside the level";

    // My levels holds it, with its hint picture, when the game starts with this data dir.
    {
        SessionOptions o;
        o.persist = true;
        o.dataDir = dir.path();
        o.quietLog = true;
        GameSession session(o);
        ASSERT_TRUE(session.ok()) << session.error();
        EXPECT_EQ(LevelManager::Instance()->ownLevelNames, std::vector<std::string>{"Roof"});
        ASSERT_EQ(LevelManager::Instance()->ownLevelHints.size(), 1u);
        ASSERT_NE(LevelManager::Instance()->ownLevelHints[0], nullptr);
        EXPECT_EQ(fs::path(LevelManager::Instance()->ownLevelHints[0]->path), hint);
    }

    // Changed after Prove: Save asks first, since the level would stop being playable; saved
    // again, it is a draft and no longer playable.
    screen->model().Select("Saw");
    screen->model().MoveSelection({1, 0});
    EXPECT_FALSE(screen->provenAsItIs());
    screen->Save();
    EXPECT_NE(screen->status().find("Save again"), std::string::npos) << screen->status();
    EXPECT_EQ(store.Proven().size(), 1u);
    screen->Save();
    EXPECT_NE(screen->status().find("as a draft"), std::string::npos) << screen->status();
    EXPECT_TRUE(store.Proven().empty());
    EXPECT_FALSE(fs::exists(hint)) << "a draft keeps the picture of the level it was";
}

TEST_F(LevelProofTest, ALevelThatFailsProveIsADraftAndStaysOffMyLevels) {
    // One roof, and a second drawn where it keeps nothing off the hero.
    screen->model().SetSolutions({Roof(-9), Roof(20)});
    screen->Prove();
    ASSERT_TRUE(screen->proof().has_value());
    EXPECT_FALSE(screen->proof()->ok());
    std::vector<std::string> failed = Failed();
    EXPECT_NE(std::find(failed.begin(), failed.end(), "solution 2 wins"), failed.end());
    EXPECT_EQ(std::find(failed.begin(), failed.end(), "solution 1 wins"), failed.end());
    // What happened, in plain words.
    for (const editor::ProofTest& t : screen->proof()->tests)
        if (t.name == "solution 2 wins")
            EXPECT_EQ(t.detail.rfind("lost: the hero died at ", 0), 0u) << t.detail;
    EXPECT_NE(screen->status().find("Not proven"), std::string::npos) << screen->status();
    screen->Save();
    std::string why;
    auto stored = store.Load("Roof", &why);
    ASSERT_TRUE(stored) << why;
    EXPECT_FALSE(stored->proven);
    EXPECT_TRUE(store.Proven().empty());

    // Without any line, every solution test says what is missing.
    screen->model().SetSolutions({});
    screen->Prove();
    failed = Failed();
    EXPECT_NE(std::find(failed.begin(), failed.end(), "solution 1 wins"), failed.end());
    EXPECT_EQ(screen->proof()->tests[0].detail, "solution 1 is not drawn");
}

// A portal from the palette plays as the game plays it: placed under the saw (one it carries:
// tagged "obstacle"), with its far end under the roofs, it puts the saw on the hero, and neither
// roof wins any longer.
TEST_F(LevelProofTest, APortalFromThePalettePutsTheSawUnderTheRoof) {
    auto failed = [&] {
        screen->Prove();
        return Failed();
    };
    editor::LevelDocument doc = screen->model().doc();
    doc.nodes()[static_cast<size_t>(doc.IndexOf("Saw"))]["tag"] = "obstacle";
    doc.solutions = {Roof(-9), Roof(-5)};
    screen->Open(doc, "Roof");
    EXPECT_EQ(failed(), std::vector<std::string>{});
    screen->model().Place("portal", {0, 0});
    screen->model().Select("PortalOut");
    screen->model().MoveSelection({-12, -12});  // at (0, -12), between the roofs and the hero
    std::vector<std::string> f = failed();
    for (const char* test : {"solution 1 wins", "solution 2 wins"})
        EXPECT_NE(std::find(f.begin(), f.end(), test), f.end()) << screen->proof()->Summary();
}

}  // namespace
