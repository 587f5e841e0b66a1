/*
 * Loads one large scene template that uses the render, UI and audio components together, then
 * reads the values back from the live objects. Types are registered once for the suite, since a
 * template can name only registered components and bind only registered methods. The first test
 * follows the whole path from JSON through Parse and Instantiate to a button click that calls
 * methods on other objects. The second stops at Parse and checks that each faulty template is
 * refused with the path of the fault.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioRegistration.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderRegistration.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiRegistration.h"
#include "tests/engine/render/TempContent.h"

using namespace engine;

namespace {

// The total shows both which bound methods ran and in what order, once a listener multiplies it.
struct ClickCounter : Behaviour {
    int total = 0;
    void Hit() { ++total; }
    void Add(int n) { total += n; }
};

struct RegistrationTest : ::testing::Test {
    static void SetUpTestSuite() {
        RegisterRenderTypes();
        RegisterUiTypes();
        RegisterAudioTypes();
        // Only methods named here can be bound from a template; the error for an unknown one lists
        // exactly these.
        TypeRegistry::Get()
            .Register<ClickCounter>("ClickCounter")
            .Method("Hit", &ClickCounter::Hit)
            .Method("Add", &ClickCounter::Add);
    }
    // The sprite must exist before a template is parsed, since Parse refuses a missing one. The
    // members are built before this body runs, so content is ready although it is declared below.
    RegistrationTest() { content.WriteSvg("sprites/hero.svg", 64, 32, "#00ff00"); }
    engine::testing::TempContent content;
    // Declared after content, so it is destroyed first, while the temporary files still exist.
    Scene scene;
};

// Object paths in this template start below the root, as in "UI/List/Content", and do not name the
// root itself. Several fields are given in more than one form on purpose: scale as a number or a
// pair, colours as text or an array, line points with two or three numbers.
const char* kScene = R"({
  "name": "Root",
  "children": [
    {"name": "Main Camera", "tag": "MainCamera",
     "components": [{"type": "Camera", "orthographicSize": 8, "backgroundColor": "#102030",
                     "rect": [0, 0.5, 1, 0.5]}]},
    {"name": "Hero", "components": [
      {"type": "SpriteRenderer", "sprite": "sprites/hero.svg", "sortingOrder": 3, "color": [1, 0, 0],
       "size": [2, 1], "flipX": true},
      {"type": "Animator", "defaultState": "idle", "states": [
        {"name": "idle", "loop": true, "keys": [{"t": 0, "scale": 1}, {"t": 1, "scale": [2, 1]}]},
        {"name": "hit", "keys": [{"t": 0, "color": "#ffffff"}, {"t": 0.5, "color": "#ff0000", "rotation": 30}]}]},
      {"type": "AudioSource", "clip": "Jump", "volume": 0.5, "loop": true}]},
    {"name": "Line", "components": [
      {"type": "LineRenderer", "positions": [[0, 0], [1, 2, 3]], "startWidth": 0.2,
       "colorGradient": "#ff0000", "useWorldSpace": false}]},
    {"name": "Burst", "active": false, "components": [{"type": "ParticleEffect", "count": 5, "seed": 9}]},
    {"name": "Counter", "components": [{"type": "ClickCounter"}]},
    {"name": "UI", "components": [{"type": "Canvas", "sortingOrder": 2}], "children": [
      {"name": "Play", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
         "anchoredPosition": [0, 40], "sizeDelta": [0, 200]},
        {"type": "Image", "sprite": "sprites/hero.svg", "raycastTarget": true, "preserveAspect": true},
        {"type": "Button", "interactable": true, "onClick": [
          {"target": "Hero", "component": "Animator", "method": "Play", "arg": "hit"},
          {"target": "Counter", "component": "ClickCounter", "method": "Add", "arg": 3},
          {"target": "Counter", "component": "ClickCounter", "method": "Hit"}]}]},
      {"name": "Title", "components": [
        {"type": "RectTransform"},
        {"type": "Label", "text": "Inkguard", "fontSize": 64, "alignment": "Left", "bold": false}]},
      {"name": "List", "components": [{"type": "RectTransform"}, {"type": "ScrollRect", "content": "UI/List/Content"}],
       "children": [{"name": "Content", "components": [
         {"type": "RectTransform"}, {"type": "GridLayout", "columns": 3, "cellSize": [150, 150]}]}]}]}
  ]
})";

TEST_F(RegistrationTest, SceneTemplateSetsEveryComponent) {
    SceneObject* root = Templates::Instantiate(scene, Templates::Parse("scene.json", kScene));
    ASSERT_NE(root, nullptr);
    // Paths are relative to the root, like those inside the template. A path that is not found
    // would crash the lines below rather than fail cleanly, so names here must match the template.
    auto find = [&](const char* path) { return root->transform().Find(path); };

    auto* cam = find("Main Camera")->GetComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 8);
    // The text "#102030" is read as three bytes in red, green, blue order.
    EXPECT_EQ(cam->backgroundColor, Color::Bytes(0x10, 0x20, 0x30));
    EXPECT_EQ(cam->rect, (Rect{0, 0.5f, 1, 0.5f}));

    SceneObject* hero = find("Hero");
    auto* sprite = hero->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(sprite->sprite);
    EXPECT_EQ(sprite->sprite->pixelWidth, 64);
    EXPECT_EQ(sprite->sortingOrder, 3);
    EXPECT_TRUE(sprite->flipX);
    auto* anim = hero->GetComponent<Animator>();
    ASSERT_EQ(anim->states.size(), 2u);
    EXPECT_EQ(anim->currentState(), "idle");  // the default state began on activation
    EXPECT_TRUE(anim->states[0].loop);
    EXPECT_EQ(anim->states[0].keys[1].scale, (Vec2{2, 1}));
    // These flags follow from which properties the keys mention. The idle keys give only scale. In
    // "hit" both keys give a colour but only the second gives a rotation, so one key is enough to
    // set the flag.
    EXPECT_TRUE(anim->states[0].animatesScale);
    EXPECT_FALSE(anim->states[0].animatesColor);
    EXPECT_TRUE(anim->states[1].animatesColor && anim->states[1].animatesRotation);
    EXPECT_FALSE(anim->states[1].animatesScale);
    auto* audio = hero->GetComponent<AudioSource>();
    // The fixture writes no sound called Jump, yet the field still yields a clip that carries the
    // name.
    EXPECT_EQ(audio->clip->name, "Jump");
    EXPECT_TRUE(audio->loop);

    auto* line = find("Line")->GetComponent<LineRenderer>();
    ASSERT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->GetPosition(1), (Vec3{1, 2, 3}));
    EXPECT_FALSE(line->useWorldSpace);
    // A single colour stands for the whole gradient, so the middle gives the same red as the ends.
    EXPECT_EQ(line->colorGradient.Evaluate(0.5f), (Color{1, 0, 0, 1}));
    // Burst is inactive, and is still found by path with its component and fields set.
    EXPECT_EQ(find("Burst")->GetComponent<ParticleEffect>()->seed, 9u);

    EXPECT_EQ(find("UI")->GetComponent<Canvas>()->sortingOrder, 2);
    SceneObject* play = find("UI/Play");
    // The anchors span the full width, so a size delta of 0 leaves all 1080 units. Vertically both
    // anchors are at 0, so the height is the delta of 200, and the pivot at the bottom edge puts
    // that edge at 40.
    EXPECT_EQ(play->GetComponent<RectTransform>()->ReferenceRect(), (Rect{0, 40, 1080, 200}));
    EXPECT_TRUE(play->GetComponent<Image>()->raycastTarget);
    EXPECT_TRUE(play->GetComponent<Image>()->preserveAspect);
    auto* label = find("UI/Title")->GetComponent<Label>();
    EXPECT_EQ(label->text, "Inkguard");
    EXPECT_EQ(label->alignment, TextAlign::Left);
    EXPECT_FALSE(label->bold);
    // The path names an object, and the field takes that object's component of the type it needs.
    EXPECT_EQ(find("UI/List")->GetComponent<ScrollRect>()->content.get(),
              find("UI/List/Content")->GetComponent<RectTransform>());
    EXPECT_EQ(find("UI/List/Content")->GetComponent<GridLayout>()->columns, 3);

    // The bindings call their targets, in order, before any listener.
    auto* counter = find("Counter")->GetComponent<ClickCounter>();
    // Multiplying makes the order visible: Add gives 3, Hit gives 4, and the listener then makes
    // 40. Had the listener run first the total would be 4, and between the two bindings 31.
    play->GetComponent<Button>()->AddListener([&] { counter->total *= 10; });
    EXPECT_TRUE(play->GetComponent<Button>()->Click());
    EXPECT_EQ(counter->total, 40);
    // The first binding ran as well: its "hit" argument moved the Animator out of the idle state.
    EXPECT_EQ(anim->currentState(), "hit");
}

TEST_F(RegistrationTest, BadFieldsGiveOneClearMessage) {
    // Puts the counter at child 0 and the button at child 1, which gives the path in the prefix
    // below. The counter exists so that a row can have a valid target and be wrong in one later
    // part only.
    auto withButton = [](const std::string& onClick) {
        return R"({"children": [{"name": "Counter", "components": [{"type": "ClickCounter"}]},
                   {"name": "B", "components": [{"type": "Button", "onClick": [)" +
               onClick + "]}]}]}";
    };
    const std::string at = "bad.json: at /children/1/components/0/onClick/0/";
    struct Case {
        std::string text, expected;
    };
    // Each binding row breaks one part: target, component, method, argument, then an extra key.
    // The extra key is reported at the binding itself, so that row spells out its path without the
    // shared prefix. Method names are listed alphabetically, Add before Hit, although Hit was
    // registered first.
    const Case cases[] = {
        {withButton(R"({"target": "Nobody", "component": "ClickCounter", "method": "Hit"})"),
         at + "target: expected the path of an object in this template, got \"Nobody\""},
        {withButton(
             R"({"target": "Counter", "component": "Animator", "method": "Play", "arg": "x"})"),
         at + "component: expected a component that \"Counter\" has, got \"Animator\""},
        {withButton(R"({"target": "Counter", "component": "ClickCounter", "method": "Jump"})"),
         at + "method: expected a method of ClickCounter registered for binding (Add, Hit), got "
              "\"Jump\""},
        {withButton(
             R"({"target": "Counter", "component": "ClickCounter", "method": "Add", "arg": "two"})"),
         at + "arg: expected an integer, got \"two\""},
        {withButton(
             R"({"target": "Counter", "component": "ClickCounter", "method": "Hit", "when": 1})"),
         "bad.json: at /children/1/components/0/onClick/0: expected a binding with only arg, "
         "component, method, target"},
        {R"({"components": [{"type": "Label", "alignment": "Middle"}]})",
         "bad.json: at /components/0/alignment: expected one of Left, Center, Right, got "
         "\"Middle\""},
        {R"({"components": [{"type": "Animator", "states": [{"name": "a", "keys": [{"t": 1}, {"t": 0.5}]}]}]})",
         "bad.json: at /components/0/states/0/keys/1: expected keys in increasing t"},
        {R"({"components": [{"type": "Animator", "states": [{"keys": []}]}]})",
         "bad.json: at /components/0/states/0: expected an animation state with a \"name\" string"},
        {R"({"components": [{"type": "Image", "sprite": "sprites/missing.svg"}]})",
         "bad.json: at /components/0/sprite: expected an existing sprite resource"},
    };
    for (const Case& c : cases) {
        try {
            // Bindings are checked here, at Parse, against the objects and components the template
            // describes; nothing is instantiated and no button is clicked.
            Templates::Parse("bad.json", c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ContentError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.expected, 0), 0u) << e.what();
        }
    }
}

}  // namespace
