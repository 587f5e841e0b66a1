// The editor's model: every action can be undone and redone exactly, typed fields are checked
// as templates are, and what is edited saves as a level the game loads.
#include <functional>

#include <gtest/gtest.h>

#include "editor/LevelEditor.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"

namespace {

using editor::LevelDocument;
using editor::LevelEditor;
using nlohmann::json;

LevelDocument ShippedLevel(const std::string& file) {
    auto text = engine::Resources::ReadText("levels/" + file);
    EXPECT_TRUE(text.has_value());
    return LevelDocument::FromTemplate(json::parse(*text));
}

// A sheet with a floor and a hero, both selected.
LevelEditor SmallLevel() {
    LevelEditor e;
    e.Place("ground", {0, -20});
    e.Place("hero", {0, -10});
    // Place leaves the new object selected, so the hero is selected already; true adds the ground,
    // where Select without it would replace the selection.
    e.Select("Ground", true);
    return e;
}

struct Action {
    std::string name;
    std::function<void(LevelEditor&)> run;
};

// GoogleTest finds this by argument type when it prints a parameter; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const Action& a, std::ostream* os) { *os << a.name; }

class EditorUndoTest : public ::testing::TestWithParam<Action> {};

// Copies the whole document before and after the action, then steps back and forth between the
// two. Undo and Redo are each called once, so an action has to form a single undo step, however
// many objects or calls it involves.
TEST_P(EditorUndoTest, UndoRestoresAndRedoRepeats) {
    LevelEditor e = SmallLevel();
    LevelDocument before = e.doc();
    GetParam().run(e);
    LevelDocument after = e.doc();
    // An action without effect would pass the undo and redo checks below trivially.
    ASSERT_FALSE(after == before) << "the action changed nothing";
    std::string why;
    EXPECT_TRUE(after.Validate("MyLevel", &why)) << why;
    e.Undo();
    // The dump shows readable JSON on failure; the document comparison after it also counts
    // solutions, since the Solution action must register as a change.
    EXPECT_EQ(e.doc().root().dump(1), before.root().dump(1));
    EXPECT_TRUE(e.doc() == before);
    e.Redo();
    EXPECT_EQ(e.doc().root().dump(1), after.root().dump(1));
    EXPECT_TRUE(e.doc() == after);
}

// The last argument names each test after its action, so the names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    EveryAction, EditorUndoTest,
    ::testing::Values(Action{"Place",
                             [](LevelEditor& e) {
                                 e.Place("bomb", {5, 5});
                             }},
                      Action{"Move",
                             [](LevelEditor& e) {
                                 e.MoveSelection({3, 2});
                             }},
                      Action{"Drag",
                             [](LevelEditor& e) {
                                 // Both drag moves have to collapse into one step, as the single
                                 // Undo must return to the state before BeginDrag.
                                 e.BeginDrag();
                                 e.DragSelection({1.2f, 0.4f});
                                 e.DragSelection({4.4f, -2.6f});
                                 e.EndDrag();
                             }},
                      Action{"Rotate", [](LevelEditor& e) { e.RotateSelection(30); }},
                      Action{"Scale", [](LevelEditor& e) { e.ScaleSelection(1.5f); }},
                      Action{"SetTransform",
                             [](LevelEditor& e) {
                                 e.SetTransform("Hero", {7, 7}, 45, {2, 2});
                             }},
                      Action{"Delete", [](LevelEditor& e) { e.DeleteSelection(); }},
                      Action{"Duplicate", [](LevelEditor& e) { e.DuplicateSelection(); }},
                      Action{"Rename",
                             [](LevelEditor& e) { ASSERT_TRUE(e.Rename("Hero", "Kid", nullptr)); }},
                      Action{"Field",
                             [](LevelEditor& e) {
                                 std::string why;
                                 // The value is passed as typed text. A failed ASSERT leaves only
                                 // the lambda; the test body then stops at its check that
                                 // something changed.
                                 ASSERT_TRUE(e.SetField("Hero", 1, "radius", "2.5", &why)) << why;
                             }},
                      Action{"Settings",
                             [](LevelEditor& e) {
                                 // s is a copy, so the document stays as it is until SetSettings
                                 // takes all the new values as one step.
                                 auto s = e.doc().settings();
                                 s.type = "Touching";
                                 s.countdown = 7;
                                 s.question = "Reach the flag!";
                                 s.win = "Made it!";
                                 std::string why;
                                 ASSERT_TRUE(e.SetSettings(s, &why)) << why;
                             }},
                      Action{"Solution",
                             [](LevelEditor& e) {
                                 e.SetSolutions({{{0, 0}, {1, 1}, {2, 1}}});
                             }}),
    [](const ::testing::TestParamInfo<Action>& info) { return info.param.name; });

// The hero brings a companion, HeroDeathFx, which is in the document but not listed as editable.
// It is moved, copied and deleted with the hero although only the hero is selected.
TEST(LevelEditorTest, CompanionsFollowTheirObjectAndCopiesReferToTheirOwnCompanions) {
    LevelEditor e;
    std::string hero = e.Place("hero", {0, 0});
    ASSERT_EQ(hero, "Hero");
    EXPECT_EQ(e.doc().EditableNames(), std::vector<std::string>{"Hero"});
    e.MoveSelection({4, 0});
    const json* fx = e.doc().Find("HeroDeathFx");
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(editor::PositionOf(*fx).x, 4);
    e.DuplicateSelection();
    ASSERT_EQ(e.selection(), std::set<std::string>{"Hero2"});
    const json* copy = e.doc().Find("Hero2");
    ASSERT_NE(copy, nullptr);
    // References between objects are stored as names, so copying has to rewrite them; otherwise
    // the second hero's component would still refer to the first hero and its effect.
    EXPECT_EQ(copy->at("components")[3]["rb"], "Hero2");
    EXPECT_EQ(copy->at("components")[3]["effectOnDie"], "HeroDeathFx2");
    EXPECT_EQ(e.doc().GroupOf("Hero2").size(), 2u);
    e.DeleteSelection();
    EXPECT_EQ(e.doc().Find("HeroDeathFx2"), nullptr);
    EXPECT_NE(e.doc().Find("HeroDeathFx"), nullptr);
}

// A portal's far end is an object of its own: moved alone, but copied, renamed and deleted with
// its portal, and the copies name each other.
TEST(LevelEditorTest, APortalsFarEndMovesAloneAndGoesWithItsPortal) {
    LevelEditor e;
    ASSERT_EQ(e.Place("portal", {0, 0}), "Portal");
    EXPECT_EQ(e.doc().EditableNames(), (std::vector<std::string>{"Portal", "PortalOut"}));
    e.Select("PortalOut");
    e.MoveSelection({0, 5});
    EXPECT_EQ(editor::PositionOf(*e.doc().Find("Portal")), (engine::Vec2{0, 0}));
    // The far end is placed 12 to the right of its portal, so the move by {0, 5} takes it from
    // {12, 0} to {12, 5}. PortalFlash follows the far end, not the portal.
    EXPECT_EQ(editor::PositionOf(*e.doc().Find("PortalOut")), (engine::Vec2{12, 5}));
    EXPECT_EQ(editor::PositionOf(*e.doc().Find("PortalFlash")), (engine::Vec2{12, 5}));

    ASSERT_TRUE(e.Rename("Portal", "Gate", nullptr));
    EXPECT_EQ(e.doc().Find("PortalOut")->at("_pairOf"), "Gate");
    e.Select("Gate");
    e.DuplicateSelection();
    const json* copy = e.doc().Find("Gate2");
    ASSERT_NE(copy, nullptr);
    // Only Gate was selected, but its far end and flash are copied too. Each copy is numbered from
    // its own name, hence PortalOut2 beside Gate2, and the links must stay within the new set.
    EXPECT_EQ(copy->at("components")[1]["destinyPos"], "PortalOut2");
    EXPECT_EQ(copy->at("components")[1]["effectTele"], "PortalFlash2");
    EXPECT_EQ(e.doc().Find("PortalOut2")->at("_pairOf"), "Gate2");
    EXPECT_EQ(e.doc().Find("PortalFlash2")->at("_with"), "PortalOut2");

    // Deleting either end takes the whole pair.
    LevelDocument before = e.doc();
    e.Select("PortalOut2");
    e.DeleteSelection();
    for (const char* gone : {"Gate2", "PortalOut2", "PortalFlash2"})
        EXPECT_EQ(e.doc().Find(gone), nullptr) << gone;
    EXPECT_NE(e.doc().Find("PortalOut"), nullptr);
    std::string why;
    EXPECT_TRUE(e.doc().Validate("Sheet", &why)) << why;
    e.Undo();
    EXPECT_TRUE(e.doc() == before);
}

// References into an object's children follow a copy: a copied balloon bomb blows up its own
// blast, and a copied hopper drops its own seeds.
TEST(LevelEditorTest, CopiesReferToTheirOwnChildren) {
    LevelEditor e;
    e.Place("balloon", {0, 0});
    e.Place("hopper", {10, 0});
    e.SelectAll();
    e.DuplicateSelection();
    // A reference to a child is a path beginning with the top object's name. Copying changes that
    // first part and keeps the rest: Balloon/Blast becomes Balloon2/Blast.
    EXPECT_EQ(e.doc().Find("Balloon2")->at("components")[3]["FX"], "Balloon2/Blast");
    EXPECT_EQ(e.doc().Find("Balloon2")->at("components")[4]["spriteRenderer"], "Balloon2/Balloon");
    // This reference sits in a child's component, so the rewriting has to descend into children,
    // not just cover the object's own components.
    EXPECT_EQ(e.doc().Find("Hopper2")->at("children")[0]["components"][0]["explosions"],
              "Hopper2/Drops/Seed");
    std::string why;
    EXPECT_TRUE(e.doc().Validate("Sheet", &why)) << why;
}

// A hero portal carries one hero, the first by default, chosen by name among the heroes only;
// with no hero the level cannot be tested, and deleting its hero unsets it.
TEST(LevelEditorTest, AHeroPortalCarriesAHeroChosenByName) {
    LevelEditor e;
    e.Place("heroportal", {0, 0});
    std::string why;
    EXPECT_TRUE(e.doc().Find("Heroportal")->at("components")[1]["thisMan"].is_null());
    EXPECT_FALSE(e.doc().CheckPlayable("Sheet", &why));
    EXPECT_NE(why.find("no hero"), std::string::npos) << why;
    EXPECT_FALSE(e.SetField("Heroportal", 1, "thisMan", "Hero", &why));

    e.Place("hero", {-10, 0});
    e.Place("hero", {10, 0});
    e.Place("monster", {0, 10});
    e.Place("heroportal", {0, -10});
    EXPECT_EQ(e.doc().Find("Heroportal2")->at("components")[1]["thisMan"], "Hero");
    // An object of the wrong kind, a name nobody has and a bare number are all refused, and the
    // message lists the heroes to choose from.
    for (const char* refused : {"Monster", "Nobody", "3"}) {
        EXPECT_FALSE(e.SetField("Heroportal2", 1, "thisMan", refused, &why)) << refused;
        EXPECT_NE(why.find("Hero, Hero2"), std::string::npos) << why;
    }
    ASSERT_TRUE(e.SetField("Heroportal2", 1, "thisMan", "Hero2", &why)) << why;
    ASSERT_TRUE(e.SetField("Heroportal", 1, "thisMan", "Hero", &why)) << why;
    EXPECT_TRUE(e.doc().CheckPlayable("Sheet", &why)) << why;

    e.Select("Hero2");
    e.DeleteSelection();
    // Deleting the hero leaves null rather than a dangling name. Validate accepts null but
    // CheckPlayable does not. The deletion and the cleared reference are one step, so one Undo
    // restores both.
    EXPECT_TRUE(e.doc().Find("Heroportal2")->at("components")[1]["thisMan"].is_null());
    EXPECT_TRUE(e.doc().Validate("Sheet", &why)) << why;
    EXPECT_FALSE(e.doc().CheckPlayable("Sheet", &why));
    // rfind with position 0 asks whether the message starts with this text, that is, with the
    // portal's name.
    EXPECT_EQ(why.rfind("Heroportal2: ", 0), 0u) << why;
    e.Undo();
    EXPECT_EQ(e.doc().Find("Heroportal2")->at("components")[1]["thisMan"], "Hero2");
}

// Snapping is on in a new editor and rounds to the nearest whole unit instead of cutting off:
// {1.4, 2.6} becomes {1, 3}.
TEST(LevelEditorTest, SnapPlacesOnTheGridAndCanBeTurnedOff) {
    LevelEditor e;
    e.Place("saw", {1.4f, 2.6f});
    EXPECT_EQ(editor::PositionOf(*e.doc().Find("Saw")).x, 1);
    EXPECT_EQ(editor::PositionOf(*e.doc().Find("Saw")).y, 3);
    e.snap = false;
    e.Place("saw", {1.4f, 2.6f});
    EXPECT_FLOAT_EQ(editor::PositionOf(*e.doc().Find("Saw2")).x, 1.4f);
    e.RotateSelection(10);
    EXPECT_FLOAT_EQ(editor::RotationOf(*e.doc().Find("Saw2")), 10);
}

// An empty string means nothing was hit. Lying flat, the ground reaches at least 5 to the side, so
// {5, -20} hits it; turned by 90 degrees it misses that point and is hit at {0, -26}, so the hit
// test must follow the rotation.
TEST(LevelEditorTest, HitTestFindsTheTopmostObjectUnderThePoint) {
    LevelEditor e = SmallLevel();
    EXPECT_EQ(e.HitTest({0, -10}), "Hero");
    EXPECT_EQ(e.HitTest({5, -20}), "Ground");
    EXPECT_EQ(e.HitTest({15, 15}), "");
    e.SetTransform("Ground", {0, -20}, 90, {1, 1});
    EXPECT_EQ(e.HitTest({5, -20}), "");
    EXPECT_EQ(e.HitTest({0, -26}), "Ground");
}

// component is an index into the hero's component list, text is the value as typed, and message is
// a fragment the refusal must contain.
struct BadField {
    std::string name;
    int component;
    std::string field, text, message;
};

void PrintTo(const BadField& f, std::ostream* os) { *os << f.name; }

class EditorFieldTest : public ::testing::TestWithParam<BadField> {};

TEST_P(EditorFieldTest, ABadValueIsRefusedWithTheTemplateMessageAndChangesNothing) {
    LevelEditor e = SmallLevel();
    LevelDocument before = e.doc();
    std::string why;
    const BadField& f = GetParam();
    EXPECT_FALSE(e.SetField("Hero", f.component, f.field, f.text, &why));
    EXPECT_NE(why.find(f.message), std::string::npos) << why;
    EXPECT_TRUE(e.doc() == before);
}

INSTANTIATE_TEST_SUITE_P(
    Typed, EditorFieldTest,
    ::testing::Values(BadField{"NumberAsWord", 1, "radius", "big",
                               "expected a number, got \"big\""},
                      BadField{"UnknownField", 1, "radyus", "2", "unknown field \"radyus\""},
                      BadField{"UnknownEnum", 0, "bodyType", "Floating", "Floating"},
                      BadField{"MissingSprite", 2, "sprite", "sprites/nothing.svg", "nothing"},
                      BadField{"NoSuchComponent", 9, "radius", "2", "has no component 9"}),
    [](const ::testing::TestParamInfo<BadField>& info) { return info.param.name; });

TEST(LevelEditorTest, ASettingOutOfRangeIsRefused) {
    LevelEditor e = SmallLevel();
    auto s = e.doc().settings();
    s.countdown = 0;
    std::string why;
    EXPECT_FALSE(e.SetSettings(s, &why));
    EXPECT_FALSE(why.empty());
    // The countdown is back in range, so the second refusal can only come from the type.
    s.countdown = 5;
    s.type = "Sideways";
    EXPECT_FALSE(e.SetSettings(s, &why));
    EXPECT_NE(why.find("Sideways"), std::string::npos) << why;
    // 3 is the countdown the level started with; neither 0 nor 5 from the refused calls may have
    // been stored.
    EXPECT_EQ(e.doc().settings().countdown, 3);
}

TEST(LevelDocumentTest, EveryShippedLevelLoadsUnchangedAndEditsStayValid) {
    for (const char* file : {"001.json", "006.json", "008.json", "010.json"}) {
        LevelDocument d = ShippedLevel(file);
        // Parsing the file a second time gives an independent copy to compare with. JSON objects
        // compare by content, so key order plays no part.
        auto original = json::parse(*engine::Resources::ReadText(std::string("levels/") + file));
        EXPECT_EQ(d.ToTemplate(), original) << file;
        LevelEditor e(d);
        e.SelectAll();
        e.MoveSelection({1, 1});
        e.Place("crate", {0, 0});
        std::string why;
        EXPECT_TRUE(e.doc().Validate("edited", &why)) << file << ": " << why;
    }
}

TEST(LevelDocumentTest, LevelsOfOneselfHoldNoOtherTemplates) {
    // The Level component is present here, so the refusal comes from the child that names another
    // template. The empty object below is refused without any such child.
    json nested = {{"components", json::array({{{"type", "Level"}}})},
                   {"children", json::array({{{"template", "levels/001.json"}}})}};
    EXPECT_THROW(LevelDocument::FromTemplate(nested), engine::ContentError);
    EXPECT_THROW(LevelDocument::FromTemplate(json::object()), engine::ContentError);
}

// Spaces become underscores, while dots, slashes and exclamation marks are dropped, so a name
// cannot lead out of its folder. Nothing may remain, as with "/", so callers must expect an empty
// result. Long names are cut to 40 characters.
TEST(LevelDocumentTest, SafeNamesKeepOnlyFileNameCharacters) {
    EXPECT_EQ(editor::SafeLevelName("My first level!"), "My_first_level");
    EXPECT_EQ(editor::SafeLevelName("../../etc/passwd"), "etcpasswd");
    EXPECT_EQ(editor::SafeLevelName("/"), "");
    EXPECT_EQ(editor::SafeLevelName(std::string(100, 'a')).size(), 40u);
}

}  // namespace
