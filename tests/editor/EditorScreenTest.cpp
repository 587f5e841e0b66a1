// The editor's screen driven as a player drives it, headless: the pointer pressed, moved and
// released at window pixels, keys pressed. Every window action lands in the model as one
// undoable change, and typed fields are checked as they are typed.
#include <functional>

#include <gtest/gtest.h>

#include "editor/EditorScreen.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"
#include "tests/engine/platform/TestSupport.h"

namespace {

using editor::EditorScreen;
using engine::Vec2;

class EditorScreenTest : public ::testing::Test {
public:  // the window actions below drive it too
    void SetUp() override {
        engine::UiRouter::Install(scene);
        scene.input().screenWidth = 540;
        scene.input().screenHeight = 960;
        screen = scene.CreateObject("Editor")->AddComponent<EditorScreen>();
        screen->Open(editor::LevelDocument(), "Sheet");
        Frame();
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) scene.Frame(engine::kFrameTime);
    }
    // A press, a drag in steps and a release, at window pixels.
    void Drag(Vec2 from, Vec2 to, int steps = 6) {
        scene.input().SetRawPointer(true, from);
        Frame();
        for (int i = 1; i <= steps; ++i) {
            scene.input().SetRawPointer(true, from + (to - from) * (static_cast<float>(i) / steps));
            Frame();
        }
        scene.input().SetRawPointer(false, to);
        Frame(2);
    }
    void Tap(Vec2 at) { Drag(at, at, 0); }
    Vec2 World(Vec2 w) const { return screen->ScreenOfWorld(w); }
    Vec2 CentreOf(engine::Button* b) const {
        engine::Rect r = b->gameObject().GetComponent<engine::RectTransform>()->ScreenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    void Key(engine::Key k, bool ctrl = false, bool shift = false) {
        scene.input().QueueKey({k, ctrl, shift});
        Frame();
    }
    void Type(const std::string& text) {
        scene.input().QueueText(text);
        Frame();
    }
    // A floor and a hero on it, placed by dragging them out of the palette.
    void SmallLevel() {
        Drag(CentreOf(screen->PaletteButton("ground")), World({0, -20}));
        Drag(CentreOf(screen->PaletteButton("hero")), World({0, -16}));
    }
    const nlohmann::json& Node(const std::string& name) {
        const nlohmann::json* n = screen->model().doc().Find(name);
        EXPECT_NE(n, nullptr) << name;
        static const nlohmann::json none;
        return n ? *n : none;
    }

    engine::Scene scene;
    EditorScreen* screen = nullptr;
};

TEST_F(EditorScreenTest, DraggingFromThePaletteSnapsToTheGridUnlessItIsOff) {
    Drag(CentreOf(screen->PaletteButton("saw")), World({3.3f, 4.6f}));
    EXPECT_EQ(editor::PositionOf(Node("Saw")), (Vec2{3, 5}));
    EXPECT_EQ(screen->model().selection(), std::set<std::string>{"Saw"});
    Key(engine::Key::G);
    EXPECT_FALSE(screen->model().snap);
    Drag(CentreOf(screen->PaletteButton("saw")), World({-6.4f, 2.2f}));
    Vec2 p = editor::PositionOf(Node("Saw2"));
    EXPECT_NEAR(p.x, -6.4f, 0.1f);
    EXPECT_NEAR(p.y, 2.2f, 0.1f);
    // A tap on an entry places it in the middle; a drag let go over the palette places nothing.
    ASSERT_TRUE(screen->PaletteButton("goal")->Click());
    EXPECT_EQ(editor::PositionOf(Node("Goalflag")), (Vec2{0, 0}));
    size_t count = screen->model().doc().nodes().size();
    Drag(CentreOf(screen->PaletteButton("wall")), CentreOf(screen->PaletteButton("hero")));
    EXPECT_EQ(screen->model().doc().nodes().size(), count);
}

// Every kind has its own button in the palette, and each placed beside a hero is a level the
// game loads and Test plays, drawn with the kind's own sprite.
TEST_F(EditorScreenTest, EveryPaletteKindPlacesAsAValidLevelDrawnWithItsSprite) {
    for (const editor::PaletteEntry& entry : editor::Palette::Get().entries()) {
        SCOPED_TRACE(entry.kind);
        screen->Open(editor::LevelDocument(), "Sheet");
        screen->model().Place("hero", {-16, -20});
        engine::Button* button = screen->PaletteButton(entry.kind);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->Click());
        Frame();
        std::string why;
        EXPECT_TRUE(screen->model().doc().CheckPlayable("Sheet", &why)) << why;
        EXPECT_EQ(screen->status().rfind("Placed ", 0), 0u) << screen->status();
        EXPECT_EQ(screen->status().find(':'), std::string::npos) << screen->status();
        bool drawn = false;
        for (auto& o : scene.objects())
            if (auto* r = o->GetComponent<engine::SpriteRenderer>();
                r && o->name().rfind("Show_", 0) == 0 && r->sprite && !o->destroyMarked())
                drawn = drawn || r->sprite->resource == entry.sprite;
        EXPECT_TRUE(drawn);
    }
}

// A hero portal put in a level with no hero says so at once and is not tested; its row in the
// panel names the hero it carries, and takes only a hero's name.
TEST_F(EditorScreenTest, AHeroPortalWithoutAHeroShowsWhyAndTakesOnlyAHerosName) {
    ASSERT_TRUE(screen->PaletteButton("heroportal")->Click());
    Frame();
    EXPECT_NE(screen->status().find("no hero"), std::string::npos) << screen->status();
    screen->Test();
    EXPECT_NE(screen->status().find("Heroportal: "), std::string::npos) << screen->status();

    SmallLevel();
    screen->model().Select("Heroportal");
    Frame();
    ASSERT_TRUE(screen->FocusRow("MagicPortal.thisMan"));
    Type("Gro");
    EXPECT_NE(screen->fieldError().find("one of the level's heroes: Hero"), std::string::npos)
        << screen->fieldError();
    for (int i = 0; i < 3; ++i) Key(engine::Key::Backspace);
    Type("Hero");
    EXPECT_EQ(screen->fieldError(), "");
    Key(engine::Key::Enter);
    EXPECT_EQ(Node("Heroportal")["components"][1]["thisMan"], "Hero");
}

struct WindowAction {
    std::string name;
    std::function<void(EditorScreenTest&)> run;
};

void PrintTo(const WindowAction& a, std::ostream* os) { *os << a.name; }

class EditorWindowActions : public EditorScreenTest,
                            public ::testing::WithParamInterface<WindowAction> {};

// Each action through the pointer and keys changes the level; Ctrl+Z gives back the level as
// it was and Ctrl+Y (or Ctrl+Shift+Z) the changed one, exactly.
TEST_P(EditorWindowActions, UndoRestoresAndRedoRepeats) {
    SmallLevel();
    editor::LevelDocument before = screen->model().doc();
    GetParam().run(*this);
    editor::LevelDocument after = screen->model().doc();
    ASSERT_FALSE(after == before) << "the action changed nothing";
    std::string why;
    EXPECT_TRUE(after.Validate("Sheet", &why)) << why;
    Key(engine::Key::Z, true);
    EXPECT_EQ(screen->model().doc().root().dump(1), before.root().dump(1));
    EXPECT_TRUE(screen->model().doc() == before);
    Key(engine::Key::Y, true);
    EXPECT_TRUE(screen->model().doc() == after);
    Key(engine::Key::Z, true);
    Key(engine::Key::Z, true, true);
    EXPECT_TRUE(screen->model().doc() == after);
}

INSTANTIATE_TEST_SUITE_P(
    Window, EditorWindowActions,
    // Presses on the ground go left of it: the placed hero's scale handle sits at its right.
    ::testing::Values(
        WindowAction{"MoveByDrag",
                     [](EditorScreenTest& t) {
                         t.Drag(t.World({0, -16}), t.World({5, -10}));
                         EXPECT_EQ(editor::PositionOf(t.Node("Hero")), (Vec2{5, -10}));
                     }},
        WindowAction{"RotateByHandle",
                     [](EditorScreenTest& t) {
                         t.Tap(t.World({-4, -20}));  // the ground, selected alone
                         // Its turn handle is straight above it: dragged round to its right.
                         t.Drag(t.World(t.screen->RotateHandle()), t.World({12, -20}));
                         EXPECT_EQ(editor::RotationOf(t.Node("Ground")), -90.0f);
                     }},
        WindowAction{
            "ScaleByHandle",
            [](EditorScreenTest& t) {
                t.Tap(t.World({-4, -20}));
                // Twice as far from the middle as the handle was: twice the size.
                Vec2 handle = t.screen->ScaleHandle();
                t.Drag(t.World(handle), t.World({handle.x * 2, -20 + (handle.y + 20) * 2}));
                EXPECT_NEAR(editor::ScaleOf(t.Node("Ground")).x, 2.0f, 0.11f);
            }},
        WindowAction{"RotateGroupByHandle",
                     [](EditorScreenTest& t) {
                         // Ground and hero turn as one about the middle of their box.
                         t.Key(engine::Key::A, true);
                         Vec2 handle = t.screen->RotateHandle();
                         Vec2 centre{0, -18.12f};
                         t.Drag(t.World(handle), t.World(centre + Vec2{12, 0}));
                         for (const char* name : {"Ground", "Hero"})
                             EXPECT_EQ(editor::RotationOf(t.Node(name)), -90.0f) << name;
                         Vec2 hero = editor::PositionOf(t.Node("Hero"));
                         Vec2 ground = editor::PositionOf(t.Node("Ground"));
                         EXPECT_NEAR(hero.x, 2.12f, 0.01f);
                         EXPECT_NEAR(hero.y, centre.y, 0.01f);
                         EXPECT_NEAR(ground.x, -1.88f, 0.01f);
                         EXPECT_NEAR(ground.y, centre.y, 0.01f);
                         // The hero's effect went with it, keeping its own turn.
                         EXPECT_EQ(editor::PositionOf(t.Node("HeroDeathFx")), hero);
                         EXPECT_EQ(editor::RotationOf(t.Node("HeroDeathFx")), 0.0f);
                     }},
        WindowAction{"ScaleGroupByHandle",
                     [](EditorScreenTest& t) {
                         t.Key(engine::Key::A, true);
                         Vec2 centre{0, -18.12f};
                         Vec2 handle = t.screen->ScaleHandle();
                         t.Drag(t.World(handle), t.World(centre + (handle - centre) * 2));
                         EXPECT_EQ(editor::ScaleOf(t.Node("Ground")), (Vec2{2, 2}));
                         EXPECT_EQ(editor::ScaleOf(t.Node("Hero")), (Vec2{2, 2}));
                         EXPECT_NEAR(editor::PositionOf(t.Node("Hero")).y, -13.88f, 0.01f);
                         EXPECT_NEAR(editor::PositionOf(t.Node("Ground")).y, -21.88f, 0.01f);
                     }},
        WindowAction{"RubberBandThenDelete",
                     [](EditorScreenTest& t) {
                         t.Drag(t.World({-15, -28}), t.World({15, -12}));
                         EXPECT_EQ(t.screen->model().selection().size(), 2u);
                         t.Key(engine::Key::Delete);
                         EXPECT_TRUE(t.screen->model().doc().EditableNames().empty());
                     }},
        WindowAction{"ShiftClickThenDuplicate",
                     [](EditorScreenTest& t) {
                         t.Tap(t.World({0, -16}));
                         t.scene.input().shiftHeld = true;
                         t.Tap(t.World({-4, -20}));
                         t.scene.input().shiftHeld = false;
                         EXPECT_EQ(t.screen->model().selection().size(), 2u);
                         t.Key(engine::Key::D, true);
                         EXPECT_EQ(t.screen->model().selection(),
                                   (std::set<std::string>{"Ground2", "Hero2"}));
                     }},
        WindowAction{"DeleteButton",
                     [](EditorScreenTest& t) {
                         t.Tap(t.World({0, -16}));
                         ASSERT_TRUE(t.screen->ToolbarButton("Delete")->Click());
                         EXPECT_EQ(t.screen->model().doc().Find("Hero"), nullptr);
                     }},
        WindowAction{"TypedField",
                     [](EditorScreenTest& t) {
                         t.Tap(t.World({0, -16}));
                         ASSERT_TRUE(t.screen->FocusRow("CircleCollider.radius"));
                         t.Key(engine::Key::Backspace);
                         t.Key(engine::Key::Backspace);
                         t.Key(engine::Key::Backspace);
                         t.Type("2");
                         t.Key(engine::Key::Enter);
                         EXPECT_EQ(t.Node("Hero")["components"][1]["radius"], 2);
                     }},
        WindowAction{"TagInThePanel",
                     [](EditorScreenTest& t) {
                         t.Tap(t.World({-4, -20}));  // the ground: untagged
                         ASSERT_TRUE(t.screen->FocusRow("Tag"));
                         for (int i = 0; i < 8; ++i) t.Key(engine::Key::Backspace);
                         t.Type("obstacle");
                         t.Key(engine::Key::Enter);
                         EXPECT_EQ(t.Node("Ground")["tag"], "obstacle");
                     }},
        WindowAction{"LevelSetting",
                     [](EditorScreenTest& t) {
                         t.Key(engine::Key::Escape);  // nothing selected: the level's rows
                         ASSERT_TRUE(t.screen->FocusRow("Question"));
                         t.Type("Keep him safe!");
                         t.Key(engine::Key::Enter);
                         EXPECT_EQ(t.screen->model().doc().settings().question, "Keep him safe!");
                     }},
        WindowAction{"SolutionLine",
                     [](EditorScreenTest& t) {
                         t.screen->CycleLine();
                         t.Drag(t.World({-6, -9}), t.World({6, -9}), 30);
                         ASSERT_EQ(t.screen->model().doc().solutions.size(), 1u);
                         EXPECT_GT(t.screen->model().doc().solutions[0].size(), 10u);
                         EXPECT_NEAR(t.screen->model().doc().solutions[0].back().x, 6, 0.1f);
                     }}),
    [](const auto& info) { return info.param.name; });

TEST_F(EditorScreenTest, ATypedFieldIsCheckedAsItIsTypedAndABadOneChangesNothing) {
    SmallLevel();
    Tap(World({0, -16}));
    editor::LevelDocument before = screen->model().doc();
    ASSERT_TRUE(screen->FocusRow("CircleCollider.radius"));
    for (int i = 0; i < 3; ++i) Key(engine::Key::Backspace);
    Type("big");
    EXPECT_NE(screen->fieldError().find("radius"), std::string::npos) << screen->fieldError();
    Key(engine::Key::Enter);  // refused: the field keeps the focus and the level is unchanged
    EXPECT_TRUE(screen->model().doc() == before);
    EXPECT_FALSE(screen->fieldError().empty());
    Key(engine::Key::Escape);
    EXPECT_TRUE(screen->model().doc() == before);
    EXPECT_EQ(screen->PanelRows()[5].label, "Body2D.bodyType");

    // A countdown out of range, then a good one.
    Key(engine::Key::Escape);  // nothing selected: the level's settings
    ASSERT_TRUE(screen->FocusRow("Countdown (s)"));
    Key(engine::Key::Backspace);
    Type("99");
    EXPECT_FALSE(screen->fieldError().empty());
    Key(engine::Key::Backspace);
    EXPECT_TRUE(screen->fieldError().empty()) << screen->fieldError();
    Key(engine::Key::Enter);
    EXPECT_EQ(screen->model().doc().settings().countdown, 9);
}

// The question has a room of its own in play: its field says how much of it a question takes,
// and refuses one longer (counted in characters, not bytes).
TEST_F(EditorScreenTest, TheQuestionFieldShowsItsLimitAndKeepsToIt) {
    auto shown = [&] {
        return scene.FindByName("FieldError")->GetComponent<engine::Label>()->text;
    };
    ASSERT_TRUE(screen->FocusRow("Question"));
    Type("Caf\xc3\xa9 ");  // "Café ": five characters, six bytes
    EXPECT_EQ(shown(), "5 of 100 characters");
    EXPECT_EQ(screen->fieldError(), "");
    Type(std::string(95, 'a'));
    EXPECT_EQ(shown(), "100 of 100 characters");
    Type("!");
    EXPECT_EQ(screen->fieldError(), "a question takes at most 100 characters (this one has 101)");
    EXPECT_EQ(shown(), screen->fieldError());
    Key(engine::Key::Enter);  // refused
    EXPECT_EQ(screen->model().doc().settings().question, "");
    Key(engine::Key::Backspace);
    Key(engine::Key::Enter);
    EXPECT_EQ(screen->model().doc().settings().question, "Caf\xc3\xa9 " + std::string(95, 'a'));
}

// A tag the game never tests (here a kind's name, not a tag) would leave the object inert.
TEST_F(EditorScreenTest, ATagTheGameDoesNotUseIsRefused) {
    SmallLevel();
    Tap(World({0, -16}));
    editor::LevelDocument before = screen->model().doc();
    ASSERT_TRUE(screen->FocusRow("Tag"));
    EXPECT_EQ(screen->PanelRows()[4].value, "main");
    for (int i = 0; i < 4; ++i) Key(engine::Key::Backspace);
    Type("hero");
    EXPECT_EQ(screen->fieldError(),
              "takes main, enemy, Finish, FinishDestroy, obstacle or Untagged")
        << screen->fieldError();
    Key(engine::Key::Enter);
    EXPECT_TRUE(screen->model().doc() == before);
}

TEST_F(EditorScreenTest, ShortcutsAreOffWhileAFieldIsTyped) {
    SmallLevel();
    Key(engine::Key::Escape);
    ASSERT_TRUE(screen->FocusRow("Win text"));
    Type("g");
    Key(engine::Key::G);  // the G of the text, not the grid
    Key(engine::Key::Delete);
    EXPECT_TRUE(screen->model().snap);
    EXPECT_EQ(screen->model().doc().EditableNames().size(), 2u);
    EXPECT_TRUE(scene.input().textInput);
    Key(engine::Key::Enter);
    EXPECT_EQ(screen->model().doc().settings().win, "g");
    Frame();
    EXPECT_FALSE(scene.input().textInput);
}

// Save under the name of a stored level asks first, unless it is that level saved again and
// nothing proven is lost (a draft over its own draft): an empty sheet saved under the name of a
// proven level does not replace it unasked. A second Save replaces it.
struct SaveCase {
    std::string name;
    bool storedProven;  // the stored level "Roof" is proven (else a draft)
    bool openedStored;  // the screen opened it and changed it (else an empty sheet renamed Roof)
    bool asks;
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class EditorSave : public EditorScreenTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(EditorSave, AsksBeforeReplacingAStoredLevel) {
    const SaveCase& c = GetParam();
    TempDir dir;
    editor::LevelStore store(dir.path());
    screen->dataDir = dir.path();
    editor::LevelEditor stored;
    stored.Place("ground", {0, -20});
    stored.Place("hero", {0, -16});
    std::string why;
    ASSERT_TRUE(store.Save("Roof", stored.doc(), c.storedProven, &why)) << why;
    if (c.openedStored) {
        screen->Open(stored.doc(), "Roof");
        Frame();
        screen->model().Place("saw", {0, 5});
    } else {
        ASSERT_TRUE(screen->FocusRow("Name"));
        for (int i = 0; i < 5; ++i) Key(engine::Key::Backspace);  // "Sheet"
        Type("Roof");
        Key(engine::Key::Enter);
    }
    ASSERT_EQ(screen->levelName(), "Roof");
    auto save = [&] {
        ASSERT_TRUE(screen->ToolbarButton("Save")->Click());
        Frame();
    };
    save();
    auto now = store.Load("Roof", &why);
    ASSERT_TRUE(now) << why;
    if (c.asks) {
        EXPECT_TRUE(now->doc == stored.doc()) << "replaced unasked";
        EXPECT_EQ(now->proven, c.storedProven);
        EXPECT_NE(screen->status().find("Save again to replace it"), std::string::npos)
            << screen->status();
        save();
        now = store.Load("Roof", &why);
        ASSERT_TRUE(now) << why;
    }
    EXPECT_TRUE(now->doc == screen->model().doc());
    EXPECT_FALSE(now->proven);
    EXPECT_NE(screen->status().find("Saved \"Roof\""), std::string::npos) << screen->status();
}

INSTANTIATE_TEST_SUITE_P(
    Window, EditorSave,
    ::testing::Values(SaveCase{"AnEmptySheetUnderAProvenLevelsName", true, false, true},
                      SaveCase{"AnEmptySheetUnderADraftsName", false, false, true},
                      SaveCase{"TheProvenLevelChangedIntoADraft", true, true, true},
                      SaveCase{"TheDraftChangedAgain", false, true, false}),
    [](const auto& info) { return info.param.name; });

// Tab out of the Name row goes to the next text row and leaves the level's type as it was.
TEST_F(EditorScreenTest, TabOnlyMovesTheFocus) {
    ASSERT_TRUE(screen->FocusRow("Name"));
    Key(engine::Key::Tab);
    EXPECT_EQ(screen->model().doc().settings().type, "Normal");
    Type("9");
    Key(engine::Key::Enter);
    EXPECT_EQ(screen->model().doc().settings().type, "Normal");
    EXPECT_EQ(screen->model().doc().settings().countdown % 10, 9) << "typed into the countdown";
}

// The panel counts what is selected: Ctrl+A, then a Shift-click takes one away.
TEST_F(EditorScreenTest, ThePanelCountsTheRealSelection) {
    SmallLevel();
    Drag(CentreOf(screen->PaletteButton("saw")), World({8, 0}));
    Key(engine::Key::A, true);
    ASSERT_EQ(screen->model().selection().size(), 3u);
    EXPECT_EQ(screen->panelTitle(), "3 objects selected");
    scene.input().shiftHeld = true;
    Tap(World({8, 0}));
    scene.input().shiftHeld = false;
    ASSERT_EQ(screen->model().selection().size(), 2u);
    EXPECT_EQ(screen->panelTitle(), "2 objects selected");
}

// Prove's rows are each as tall as their text wraps to and never overlap, however many there
// are and however long they say what happened.
TEST_F(EditorScreenTest, ProveRowsThatWrapDoNotOverlap) {
    SmallLevel();
    screen->hooks.prove = [](const editor::LevelDocument&, const std::string&) {
        editor::Proof p;
        for (int i = 0; i < 18; ++i)
            p.tests.push_back({"test " + std::to_string(i), i % 3 != 0,
                               std::string(i % 2 ? 20 : 150, 'w') + " end"});
        return editor::Finished(p);
    };
    screen->Prove();
    Frame(2);
    std::vector<engine::Rect> rows = screen->ProofRowRects();
    ASSERT_EQ(rows.size(), 18u);
    for (size_t i = 1; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(rows[i - 1].y, rows[i].y + rows[i].height) << "under the row above";
    }
    EXPECT_GT(rows[0].height, rows[1].height * 2) << "a long text takes three lines";
}

}  // namespace
