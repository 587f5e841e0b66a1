// The editor's screen driven as a player drives it, headless: the pointer pressed, moved and
// released at window pixels, keys pressed. Every window action lands in the model as one
// undoable change, and typed fields are checked as they are typed.
#include <algorithm>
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
        return p;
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

// A click takes the object drawn on top, not the last placed: here a hero under two zones
// placed after him, the deadly zone drawn over the no-draw area and the hero over both. Clicked
// again at the same spot, the next one below; after the lowest, the top one again. A press
// where the last click picked one below drags that one.
TEST_F(EditorScreenTest, AClickPicksTheObjectOnTopAndAgainTheOneBelow) {
    SmallLevel();
    screen->model().Place("noink", {0, -10});     // 14 x 16, over the hero, not the ground
    screen->model().Place("deadzone", {0, -12});  // 12 x 10, the same
    Frame();
    const Vec2 hero = World({0, -16});
    for (const char* picked : {"Hero", "Deadlyzone", "No-drawarea", "Hero", "Deadlyzone"}) {
        Tap(hero);
        EXPECT_EQ(screen->model().selection(), std::set<std::string>{picked});
    }
    Drag(hero, World({0, -10}));
    EXPECT_EQ(editor::PositionOf(Node("Deadlyzone")), (Vec2{0, -6})) << "the one picked moved";
    EXPECT_EQ(editor::PositionOf(Node("Hero")), (Vec2{0, -16}));
    // A click elsewhere in between (here on empty ground), and the next starts from the top.
    Tap(World({12, 20}));
    EXPECT_TRUE(screen->model().selection().empty());
    Tap(hero);
    EXPECT_EQ(screen->model().selection(), std::set<std::string>{"Hero"});
}

// The row being typed has a caret: the arrows, Home and End move it, typed text and
// Backspace/Delete act at it, Ctrl+A takes the whole text (Shift and an arrow take a part), and
// what is typed then replaces it. Each case starts from "Roof" typed into the win text.
struct CaretCase {
    std::string name;
    std::vector<engine::KeyPress> keys;
    std::string typed;  // typed after the keys
    std::string text;   // the row's text then
};

void PrintTo(const CaretCase& c, std::ostream* os) { *os << c.name; }

class EditorCaret : public EditorScreenTest, public ::testing::WithParamInterface<CaretCase> {};

TEST_P(EditorCaret, KeysEditTheRowAtTheCaret) {
    SmallLevel();
    Key(engine::Key::Escape);
    ASSERT_TRUE(screen->FocusRow("Win text"));
    Type("Roof");
    for (const engine::KeyPress& k : GetParam().keys) Key(k.key, k.ctrl, k.shift);
    if (!GetParam().typed.empty()) Type(GetParam().typed);
    EXPECT_EQ(screen->PanelRows()[4].value, GetParam().text);
    EXPECT_TRUE(screen->model().selection().empty()) << "Ctrl+A took the level's objects";
    Key(engine::Key::Enter);
    EXPECT_EQ(screen->model().doc().settings().win, GetParam().text);
}

using K = engine::Key;
INSTANTIATE_TEST_SUITE_P(
    Window, EditorCaret,
    ::testing::Values(
        CaretCase{"LeftTwiceThenType", {{K::Left}, {K::Left}}, "X", "RoXof"},
        CaretCase{"HomeThenDelete", {{K::Home}, {K::Delete}}, "", "oof"},
        CaretCase{"HomeThenRightThenBackspace", {{K::Home}, {K::Right}, {K::Backspace}}, "", "oof"},
        CaretCase{"EndAfterHome", {{K::Home}, {K::End}}, "s", "Roofs"},
        CaretCase{"RightStopsAtTheEnd", {{K::Right}, {K::Right}}, "!", "Roof!"},
        CaretCase{"SelectAllThenType", {{K::A, true}}, "Tower", "Tower"},
        CaretCase{"SelectAllThenBackspace", {{K::A, true}, {K::Backspace}}, "", ""},
        CaretCase{
            "ShiftLeftTakesAPart", {{K::Left, false, true}, {K::Left, false, true}}, "ad", "Road"},
        CaretCase{"LeftCollapsesASelection", {{K::A, true}, {K::Left}}, "A ", "A Roof"}),
    [](const auto& info) { return info.param.name; });

// A character of several bytes is one step of the caret and one Backspace.
TEST_F(EditorScreenTest, TheCaretStepsOverWholeCharacters) {
    ASSERT_TRUE(screen->FocusRow("Question"));
    Type("Caf\xc3\xa9!");
    Key(engine::Key::Left);
    Key(engine::Key::Left);
    Key(engine::Key::Delete);  // the é, both its bytes
    Type("e");
    EXPECT_EQ(screen->PanelRows()[3].value, "Cafe!");
}

// The caret is drawn where it stands, over the text, and blinks: shown at once after a key,
// hidden half a second later, shown again after another half.
TEST_F(EditorScreenTest, TheCaretIsDrawnWhereItStandsAndBlinks) {
    ASSERT_TRUE(screen->FocusRow("Win text"));
    Type("Made it");
    Frame();
    const engine::Rect atEnd = screen->caretRect();
    EXPECT_TRUE(screen->caretShown());
    Key(engine::Key::Home);
    Frame();
    const engine::Rect atHome = screen->caretRect();
    EXPECT_LT(atHome.x + 30, atEnd.x) << "the caret did not move to the start";
    engine::Rect box = screen->RowRect("Win text");
    EXPECT_GE(atHome.x, box.x);
    EXPECT_LE(atEnd.x, box.x + box.width);
    EXPECT_GT(atEnd.y, box.y);
    EXPECT_LT(atEnd.y + atEnd.height, box.y + box.height);
    std::vector<bool> shown;
    for (int i = 0; i < 80; ++i) {
        Frame();
        shown.push_back(screen->caretShown());
    }
    EXPECT_TRUE(shown[10]);
    EXPECT_FALSE(shown[40]);
    EXPECT_TRUE(shown[70]);
    Key(engine::Key::Right);
    EXPECT_TRUE(screen->caretShown()) << "a key shows the caret at once";
}

// A text longer than its row scrolls in it: the caret stays in view at either end.
TEST_F(EditorScreenTest, ALongTextScrollsToKeepTheCaretInView) {
    ASSERT_TRUE(screen->FocusRow("Question"));
    Type("Which of the three boxes falls first when the plank tips over to the left?");
    engine::Rect box = screen->RowRect("Question");
    for (K k : {K::End, K::Home, K::End}) {
        Key(k);
        Frame();
        SCOPED_TRACE(k == K::Home ? "Home" : "End");
        EXPECT_GE(screen->caretRect().x, box.x);
        EXPECT_LE(screen->caretRect().x, box.x + box.width);
    }
}

// Ctrl+C and Ctrl+X put the selection on the clipboard, Ctrl+V puts the clipboard's text at the
// caret: on one line, and no more of it than the row takes (a question 100 characters).
TEST_F(EditorScreenTest, TheClipboardCopiesCutsAndPastesWithinTheRowsLimit) {
    std::string clipboard;
    scene.input().getClipboard = [&] { return clipboard; };
    scene.input().setClipboard = [&](const std::string& t) { clipboard = t; };
    ASSERT_TRUE(screen->FocusRow("Question"));
    Type("Save him");
    Key(K::C, true);
    EXPECT_EQ(clipboard, "") << "nothing selected, nothing copied";
    Key(K::A, true);
    Key(K::C, true);
    EXPECT_EQ(clipboard, "Save him");
    Key(K::End);
    Type(" and ");
    Key(K::V, true);
    EXPECT_EQ(screen->PanelRows()[3].value, "Save him and Save him");
    Key(K::Left, false, true);
    Key(K::Left, false, true);
    Key(K::Left, false, true);
    Key(K::X, true);
    EXPECT_EQ(clipboard, "him");
    EXPECT_EQ(screen->PanelRows()[3].value, "Save him and Save ");

    clipboard = "Keep\nthem " + std::string(120, 'x');
    Key(K::A, true);
    Key(K::V, true);
    const std::string kept = "Keep them " + std::string(90, 'x');
    EXPECT_EQ(screen->PanelRows()[3].value, kept);
    EXPECT_EQ(screen->fieldError(), "");
    EXPECT_NE(screen->status().find("at most 100 characters (30 left out)"), std::string::npos)
        << screen->status();
    Key(K::V, true);  // full: nothing more goes in
    EXPECT_EQ(screen->PanelRows()[3].value, kept);
    Key(K::Enter);
    EXPECT_EQ(screen->model().doc().settings().question, kept);
}

// A box's size row sets its collider and its picture together; every vector row takes the same
// "x, y" and refuses anything else with the same words.
struct VectorCase {
    std::string name, row, typed;
    std::string error;             // empty: taken
    std::vector<double> collider;  // then the ground's box and picture
};

void PrintTo(const VectorCase& c, std::ostream* os) { *os << c.name; }

class EditorVector : public EditorScreenTest, public ::testing::WithParamInterface<VectorCase> {};

TEST_P(EditorVector, OneSyntaxForEveryVectorAndABoxIsOneSize) {
    const VectorCase& c = GetParam();
    SmallLevel();
    Tap(World({-4, -20}));  // the ground: a box 12 x 4, its picture 12 x 4
    ASSERT_EQ(screen->model().selection(), std::set<std::string>{"Ground"});
    std::vector<std::string> labels;
    for (auto& r : screen->PanelRows()) labels.push_back(r.label);
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "SpriteRenderer.size"), 0)
        << "the picture's size is the box's";
    ASSERT_TRUE(screen->FocusRow(c.row));
    Key(K::A, true);
    Type(c.typed);
    EXPECT_EQ(screen->fieldError(), c.error);
    Key(K::Enter);
    Key(K::Escape);
    const nlohmann::json& ground = Node("Ground");
    if (c.row == "Size") {
        nlohmann::json size =
            nlohmann::json(c.collider.empty() ? std::vector<double>{12, 4} : c.collider);
        EXPECT_EQ(ground["components"][0]["size"], size) << ground.dump();
        EXPECT_EQ(ground["components"][1]["size"], size) << ground.dump();
    } else {
        Vec2 scale = editor::ScaleOf(ground);
        EXPECT_EQ(scale, (c.error.empty() ? Vec2{2, 3} : Vec2{1, 1}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Window, EditorVector,
    ::testing::Values(
        VectorCase{"SizeTyped", "Size", "20, 4", "", {20, 4}},
        VectorCase{"SizeWithoutSpace", "Size", "20,4.5", "", {20, 4.5}},
        VectorCase{"SizeOneNumber", "Size", "6", "", {6, 6}},
        VectorCase{"SizeBracketed",
                   "Size",
                   "[20, 4]",
                   "takes 2 numbers separated by a comma, as \"20, 4\"",
                   {}},
        VectorCase{
            "SizeSpaced", "Size", "20 4", "takes 2 numbers separated by a comma, as \"20, 4\"", {}},
        VectorCase{"SizeThree",
                   "Size",
                   "1, 2, 3",
                   "takes 2 numbers separated by a comma, as \"20, 4\"",
                   {}},
        VectorCase{"ScaleTyped", "Scale", "2, 3", "", {}},
        VectorCase{"ScaleSpaced",
                   "Scale",
                   "2 3",
                   "takes 2 numbers separated by a comma, as \"20, 4\"",
                   {}}),
    [](const auto& info) { return info.param.name; });

// A landscape window has the palette, the level and the panel side by side, each as tall as
// the window allows; a portrait one keeps the panel under the level. Every part, list and popup
// lies inside the window at both shapes.
TEST_F(EditorScreenTest, ALandscapeWindowPutsThePanelBesideTheLevel) {
    SmallLevel();
    Key(K::Escape);  // nothing selected: the level's settings
    screen->ShowOpen();
    auto rect = [&](const char* name) {
        return scene.FindByName(name)->GetComponent<engine::RectTransform>()->ScreenRect();
    };
    for (auto [w, h] : {std::pair{960, 540}, std::pair{540, 960}, std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        scene.input().screenWidth = w;
        scene.input().screenHeight = h;
        Frame(2);
        engine::Rect palette = rect("Palette"), level = rect("LevelView"), panel = rect("Panel");
        if (w > h) {
            EXPECT_LE(palette.x + palette.width, level.x + 1);
            EXPECT_LE(level.x + level.width, panel.x + 1);
            EXPECT_GT(panel.height, 0.8f * h);
            EXPECT_GT(level.height, 0.8f * h);
            EXPECT_GT(palette.width + level.width + panel.width, 0.95f * w) << "the width is used";
        } else {
            EXPECT_LE(panel.y + panel.height, level.y + 1);
            EXPECT_GT(panel.width, 0.95f * w);
        }
        for (const char* name : {"Toolbar", "Status", "Palette", "LevelView", "Panel", "PanelTitle",
                                 "FieldError", "LevelButtons", "PanelRows", "ProofPopup",
                                 "OpenPopup", "OpenRows", "OpenClose", "ProofRows", "ProofClose"}) {
            SCOPED_TRACE(name);
            engine::Rect r = rect(name);
            EXPECT_GE(r.x, -0.5f);
            EXPECT_GE(r.y, -0.5f);
            EXPECT_LE(r.x + r.width, w + 0.5f);
            EXPECT_LE(r.y + r.height, h + 0.5f);
        }
        // The popups cover the level only; the panel beside or below stays in view.
        engine::Rect popup = rect("OpenPopup");
        EXPECT_GE(popup.x, level.x - 0.5f);
        EXPECT_LE(popup.x + popup.width, level.x + level.width + 0.5f);
        // The list's rows are as wide as their view.
        engine::Rect row = rect("Value_Name");
        EXPECT_LE(row.x + row.width, panel.x + panel.width);
    }
}

}  // namespace
