/*
 * Checks how JSON templates become scene objects: parsing and its error lines, references between
 * objects, copies of a live subtree, method bindings and caps on size. Probe, registered in the
 * shared TypeRegistry, gives the templates a component with fields of many kinds. Parse or Load
 * refuses bad input with a ContentError, before Instantiate would build anything in a scene. The
 * template cache, the registry and the caps are reached through static calls and not owned by a
 * test, so tests that write content files clear the cache before and after.
 */
#include <gtest/gtest.h>

#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/LayerNames.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "tests/engine/render/TempContent.h"

using namespace engine;

namespace {

// The numbers must match the pairs given to RegisterEnum: a template says "Angry" and the field
// becomes 1.
enum class Mood { Calm = 0, Angry = 1 };

// A component with one field per kind of value. The plain defaults (0, false, Calm) differ from
// what kNested sets, so a value that was not applied shows.
struct Probe : Behaviour {
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string label;
    Vec2 dir;
    Color tint;
    Mood mood = Mood::Calm;
    Ref<SceneObject> target;
    Ref<Probe> peer;
    std::vector<Ref<Probe>> all;
    // What Awake saw: every field and reference is set before any Awake runs.
    bool peerSetAtAwake = false;
    int hits = 0;
    // Either kind of reference counts, and an unset Ref converts to false. The root in kNested has
    // both, and they point to objects that come later in the text.
    void Awake() override { peerSetAtAwake = static_cast<bool>(peer) || all.size() > 0; }
    void Hit() { ++hits; }
    void HitBy(int n) { hits += n; }
};

struct ProbeFixture : ::testing::Test {
    // Runs for this suite and again when TemplateCaps calls it, so registering the same names
    // twice in one process has to work.
    static void SetUpTestSuite() {
        RegisterEnum<Mood>({{"Calm", 0}, {"Angry", 1}});
        // The strings are the keys and method names that templates use. A member not listed here,
        // such as hits, cannot be set from JSON: its key would be refused as an unknown field.
        TypeRegistry::Get()
            .Register<Probe>("Probe")
            .Field("count", &Probe::count)
            .Field("speed", &Probe::speed)
            .Field("flag", &Probe::flag)
            .Field("label", &Probe::label)
            .Field("dir", &Probe::dir)
            .Field("tint", &Probe::tint)
            .Field("mood", &Probe::mood)
            .Field("target", &Probe::target)
            .Field("peer", &Probe::peer)
            .Field("all", &Probe::all)
            .Method("Hit", &Probe::Hit)
            .Method("HitBy", &Probe::HitBy);
    }
    Scene scene;
};

// Reference paths start at the template's root, not at the object that holds them: "." on Arm
// means Root, and Hand is "Arm/Hand" even for a component elsewhere in the tree.
const char* kNested = R"({
  "name": "Root", "tag": "level",
  "components": [{"type": "Probe", "peer": "Arm/Hand", "all": ["Arm", "Arm/Hand"], "count": 3}],
  "children": [
    {"name": "Arm", "position": [1, 2], "rotation": 90,
     "components": [{"type": "Probe", "target": ".", "mood": "Angry", "tint": "#ff000080"}],
     "children": [
       {"name": "Hand", "active": false, "layer": 10,
        "components": [{"type": "Probe", "speed": 2.5, "dir": [0, 1], "label": "hi", "flag": true}]}
     ]}
  ]
})";

// Templates read ahead side by side load as they would one by one: the same trees, and the same
// faults for what cannot be read or parsed.
TEST_F(ProbeFixture, PrefetchedTemplatesLoadAsTheyWouldAlone) {
    engine::testing::TempContent content;
    content.Write("pre/a.json", kNested);
    content.Write("pre/b.json", R"({"name": "B"})");
    content.Write("pre/bad.json", R"({"name": )");
    // An entry left by an earlier test would otherwise answer the loads below without a read.
    Templates::ClearCache();
    // Bad and absent files do not make this call throw; their faults come out when each is loaded.
    Templates::Prefetch({"pre/a.json", "pre/b.json", "pre/bad.json", "pre/missing.json"});
    EXPECT_EQ(Templates::Load("pre/a.json")->root, Templates::Parse("a.json", kNested)->root);
    EXPECT_EQ(Templates::Load("pre/b.json")->root["name"], "B");
    const std::pair<const char*, const char*> faults[] = {
        {"pre/bad.json", "pre/bad.json: not valid JSON: "},
        {"pre/missing.json", "pre/missing.json: no such content file"}};
    for (auto [name, fault] : faults) {
        try {
            Templates::Load(name);
            // Reached only if Load did not throw.
            ADD_FAILURE() << name << " loaded";
        } catch (const ContentError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(fault, 0), 0u) << e.what();
        }
    }
    // Keeps what was read from this test's temporary folder from being served to later tests.
    Templates::ClearCache();
}

TEST_F(ProbeFixture, NestedTemplateWithReferencesInstantiates) {
    TemplateRef t = Templates::Parse("nested.json", kNested);
    SceneObject* root = Templates::Instantiate(scene, t, nullptr);
    ASSERT_NE(root, nullptr);
    SceneObject* arm = root->transform().Find("Arm");
    SceneObject* hand = root->transform().Find("Arm/Hand");
    ASSERT_TRUE(arm && hand);
    auto* rp = root->GetComponent<Probe>();
    auto* ap = arm->GetComponent<Probe>();
    auto* hp = hand->GetComponent<Probe>();
    EXPECT_EQ(root->tag(), "level");
    EXPECT_EQ(rp->count, 3);
    EXPECT_EQ(rp->peer.get(), hp);
    EXPECT_EQ(rp->all.size(), 2u);
    EXPECT_TRUE(rp->peerSetAtAwake);
    EXPECT_EQ(ap->target.get(), root);
    EXPECT_EQ(ap->mood, Mood::Angry);
    // The last two hex digits are alpha: 0x80 is 128, so 128 / 255, about 0.502.
    EXPECT_NEAR(ap->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(hp->speed, 2.5f);
    EXPECT_EQ(hp->label, "hi");
    EXPECT_FALSE(hand->activeSelf());
    EXPECT_EQ(hand->layer(), 10);
    EXPECT_NEAR(arm->transform().localRotationDegrees(), 90, 1e-6);
    EXPECT_FALSE(hp->peerSetAtAwake);  // inactive: not awoken yet
}

TEST_F(ProbeFixture, CopyOfSubtreeKeepsOutsideReferences) {
    TemplateRef t = Templates::Parse("nested.json", kNested);
    SceneObject* root = Templates::Instantiate(scene, t, nullptr);
    SceneObject* arm = root->transform().Find("Arm");
    // This overload copies a live object instead of a parsed template and hangs the copy under
    // root. Root then has two children, Arm and its copy, and the copy brings its own Hand.
    SceneObject* copy = Templates::Instantiate(scene, *arm, root);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, arm);
    EXPECT_EQ(copy->GetComponent<Probe>()->target.get(), root);  // outside the copy: original
    EXPECT_EQ(copy->transform().childCount(), 1);
    EXPECT_EQ(root->transform().childCount(), 2);
}

TEST_F(ProbeFixture, MalformedTemplatesGiveOneClearMessage) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The place in a message is a JSON pointer with indexes from 0: /children/0/components/0/all/1
    // is the second entry of "all". There "B" at index 0 is a valid path, so the fault is the 4
    // after it.
    const Case cases[] = {
        {R"({"name": "A", )", "bad.json: not valid JSON"},
        {R"({"components": [{"type": "Nope"}]})",
         "bad.json: at /components/0/type: unknown component type \"Nope\""},
        {R"({"components": [{"type": "Probe", "cuont": 1}]})",
         "bad.json: at /components/0/cuont: unknown field \"cuont\" of Probe"},
        {R"({"components": [{"type": "Probe", "count": "many"}]})",
         "bad.json: at /components/0/count: expected an integer, got \"many\""},
        {R"({"components": [{"type": "Probe", "mood": "Sleepy"}]})",
         "bad.json: at /components/0/mood: expected one of Calm, Angry"},
        {R"({"components": [{"type": "Probe", "peer": "Ghost"}]})",
         "bad.json: at /components/0/peer: expected the path of an object in this template, got "
         "\"Ghost\""},
        {R"({"children": [{"name": "B", "components": [{"type": "Probe", "all": ["B", 4]}]}]})",
         "bad.json: at /children/0/components/0/all/1: expected an object path (string) or null, "
         "got 4"},
        {R"({"children": [{"name": "B", "layer": 40}]})",
         "bad.json: at /children/0/layer: expected a layer (0 to 31, or one of Default"},
        {R"({"children": [{"name": "B", "layer": "Sky"}]})",
         "bad.json: at /children/0/layer: expected a layer (0 to 31, or one of Default"},
        {R"({"colour": 1})", "bad.json: at /colour: unknown key \"colour\""},
        {R"({"template": "missing/file.json"})",
         "bad.json: at /template: missing/file.json: no such content file"},
    };
    for (const Case& c : cases) {
        try {
            Templates::Parse("bad.json", c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ContentError& e) {
            // Only the start is compared, which leaves open the JSON parser's own wording and the
            // list of layer names, which grows as layers are defined.
            EXPECT_EQ(std::string(e.what()).rfind(c.expected, 0), 0u) << e.what();
        }
    }
    EXPECT_EQ(scene.objects().size(), 0u);  // validation leaves the scene alone
}

// Whatever its bytes, a template gives one short line that names the file, never a crash.
TEST_F(ProbeFixture, HostileTemplatesGiveOneShortLine) {
    // Wraps the leaf in that many arrays: 2 levels around 1 give [[1]].
    auto deep = [](int levels, const std::string& leaf) {
        return std::string(static_cast<size_t>(levels), '[') + leaf +
               std::string(static_cast<size_t>(levels), ']');
    };
    // The value is pasted in as raw JSON, so a text value must bring its own quotes: "mood" and 7
    // give {"components": [{"type": "Probe", "mood": 7}]}.
    auto probe = [](const std::string& field, const std::string& value) {
        return R"({"components": [{"type": "Probe", ")" + field + R"(": )" + value + "}]}";
    };
    struct Case {
        const char* name;
        std::string text;
        const char* expected;
    };
    std::string nestedObjects;
    // Each round opens an object and an array and closes neither, 200000 levels in all. A reader
    // that recursed once per level could run out of stack before it reported anything.
    for (int i = 0; i < 100000; ++i) nestedObjects += R"({"children": [)";
    // Each number meets a different limit: 1e400 does not fit a double, so the parser refuses it;
    // 1e300 and 1e39 fit a double but not a float; 1e7 fits a float but passes the allowed
    // 1000000. Layer 4294967301 is 2^32 + 5, which would wrap to the valid layer 5 if cut to 32
    // bits before the check. An array 100 deep still parses, so its fault is the type, while
    // 100000 deep is refused as JSON.
    const Case cases[] = {
        {"number beyond double", probe("speed", "1e400"), "bad.json: not valid JSON: "},
        {"deep value of the wrong type", probe("count", deep(100000, "1")),
         "bad.json: not valid JSON: "},
        {"deep objects", nestedObjects, "bad.json: not valid JSON: "},
        {"shallow value of the wrong type", probe("count", deep(100, "1")),
         "bad.json: at /components/0/count: expected an integer, got [[[["},
        {"long text cut inside a letter", probe("count", "\"" + std::string(56, 'a') + "ééééé\""),
         "bad.json: at /components/0/count: expected an integer, got \"aaaa"},
        {"number beyond float", probe("speed", "1e300"),
         "bad.json: at /components/0/speed: expected a number from -1000000 to 1000000, got "
         "1e+300"},
        {"integer beyond int", probe("count", "99999999999"),
         "bad.json: at /components/0/count: expected an integer from -2147483648 to 2147483647"},
        {"vector beyond float", probe("dir", "[1e39, 0]"),
         "bad.json: at /components/0/dir: expected [x, y]"},
        {"enum value out of range", probe("mood", "7"),
         "bad.json: at /components/0/mood: expected one of Calm, Angry, got 7"},
        {"layer that wraps", R"({"layer": 4294967301})",
         "bad.json: at /layer: expected a layer (0 to 31"},
        {"position beyond float", R"({"position": [0, 1e39]})",
         "bad.json: at /position: expected [x, y] or [x, y, z], numbers from -1000000 to 1000000, "
         "got [0,1e+39]"},
        {"position far beyond the range", R"({"position": [1e308, 1e308]})",
         "bad.json: at /position: expected [x, y] or [x, y, z], numbers from -1000000 to 1000000"},
        {"rotation beyond the range", R"({"rotation": 1e7})",
         "bad.json: at /rotation: expected a number from -1000000 to 1000000"},
        {"scale beyond float", R"({"scale": 1e39})",
         "bad.json: at /scale: expected a number from -1000000 to 1000000"},
        {"scale pair beyond the range", R"({"scale": [1, 1e7]})",
         "bad.json: at /scale: expected a number or [sx, sy], numbers from -1000000 to 1000000"},
        {"invalid UTF-8", "{\"name\": \"\xff\"}", "bad.json: not valid JSON: "},
        {"line break in a type", R"({"components": [{"type": "Pro\nbe"}]})",
         "bad.json: at /components/0/type: unknown component type \"Pro\\nbe\""},
        {"line break in a key", R"({"components": [{"type": "Probe", "co\nunt": 1}]})",
         "bad.json: at /components/0/co\\nunt: unknown field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Templates::Parse("bad.json", c.text);
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            std::string m = e.what();
            EXPECT_EQ(m.rfind(c.expected, 0), 0u) << m;
            // The \n in the cases is a JSON escape that parses to a real line break, so the
            // message must escape it again to stay on one line.
            EXPECT_EQ(m.find('\n'), std::string::npos) << m;
            // Some inputs are far longer than this, so a message has to shorten the value it
            // quotes.
            EXPECT_LT(m.size(), 300u) << m;
            // dump throws on text that is not UTF-8. Each é takes two bytes, so a quoted value cut
            // by bytes alone could end in half a letter.
            EXPECT_NO_THROW((void)nlohmann::json(m).dump()) << "not valid UTF-8: " << m;
        }
    }
}

TEST_F(ProbeFixture, LayersAreGivenByNumberOrByName) {
    // Must come before Parse, which refuses a layer name it does not know; "Default" is layer 0
    // without being defined here.
    LayerNames::Define("Water", 4);
    TemplateRef t = Templates::Parse("l.json", R"({"layer": "Water", "children": [
        {"name": "B", "layer": 7}, {"name": "C", "layer": "Default"}]})");
    SceneObject* root = Templates::Instantiate(scene, t, nullptr);
    EXPECT_EQ(root->layer(), 4);
    EXPECT_EQ(root->transform().Find("B")->layer(), 7);
    EXPECT_EQ(root->transform().Find("C")->layer(), 0);
}

TEST_F(ProbeFixture, ButtonStyleMethodBindingsCallTheirTarget) {
    TemplateRef t = Templates::Parse("m.json", R"({"components": [{"type": "Probe"}]})");
    SceneObject* root = Templates::Instantiate(scene, t, nullptr);
    auto* info = TypeRegistry::Get().Find("Probe");
    ASSERT_NE(info, nullptr);
    FieldContext ctx("m.json", std::make_shared<InstanceContext>());
    // Passed to bind by pointer as the argument of HitBy; Hit takes none and gets a null pointer.
    nlohmann::json arg = 4;
    auto hit = info->methods.at("Hit").bind(*root->GetComponent<Probe>(), nullptr, ctx);
    auto hitBy = info->methods.at("HitBy").bind(*root->GetComponent<Probe>(), &arg, ctx);
    hit();
    hitBy();
    // One from Hit and 4 from HitBy.
    EXPECT_EQ(root->GetComponent<Probe>()->hits, 5);
    // The bound call outlives the Probe it was made for, so it has to notice that its target is
    // gone instead of calling through a stale pointer. Nothing may use root after this.
    scene.Destroy(root);
    scene.Frame(0.01);
    hit();  // target gone: nothing happens
}

// A template whose root carries the capped type holds at most its caps, nested templates
// included; one past any cap is refused with one line that gives the count and every cap.
struct Outline : Component {
    // The caps set below name a type for joints but none for points; the test expects each entry
    // of this list to count as one point.
    std::vector<Vec2> points;
};
// Needs no data: it counts as a joint because its registered name is in jointTypes.
struct Pin : Component {};
// Marks a template as capped when the root carries it.
struct Keeper : Component {};

struct CapsCase {
    const char* name;
    // The test also adds a child named Shapes, so 8 objects here make 10 with the root and Shapes,
    // exactly the cap.
    int objects, pins, points;  // what the template holds beside its root
    bool nested;                // the objects as copies of a nested template of one object
    bool capped;                // its root carries the capped type
    const char* fault;          // empty: it loads
};

// GoogleTest finds this by argument lookup and prints the case's name; without it a failure would
// show the struct as raw bytes.
void PrintTo(const CapsCase& c, std::ostream* os) { *os << c.name; }

// ProbeFixture already derives from Test, so the parameter comes in through WithParamInterface.
// This class hides engine::TemplateCaps inside its own scope, hence the full name used below.
class TemplateCaps : public ProbeFixture, public ::testing::WithParamInterface<CapsCase> {
protected:
    static void SetUpTestSuite() {
        // This function hides the base's static one and GoogleTest calls only this, so Probe is
        // registered by hand here.
        ProbeFixture::SetUpTestSuite();
        auto& r = TypeRegistry::Get();
        r.Register<Outline>("Outline").Field("points", &Outline::points);
        r.Register<Pin>("Pin");
        r.Register<Keeper>("Keeper");
        engine::TemplateCaps caps;
        caps.objects = 10;
        caps.joints = 3;
        caps.points = 8;
        caps.jointTypes = {"Pin"};
        caps.holder = "a keeper";
        // The caps belong to the type on the root: a template without a Keeper there is counted
        // but not limited.
        Templates::SetCaps("Keeper", caps);
    }
};

TEST_P(TemplateCaps, AreCheckedWhenATemplateLoads) {
    const CapsCase& c = GetParam();
    engine::testing::TempContent content;
    content.Write("one.json", R"({"name": "One"})");
    // Each case writes its own one.json, so a cached copy from the case before must not be used.
    Templates::ClearCache();
    nlohmann::json root = {{"name", "Root"}, {"children", nlohmann::json::array()}};
    // The braces nest as an array of one object with one pair: [{"type": "Keeper"}].
    if (c.capped) root["components"] = {{{"type", "Keeper"}}};
    for (int i = 0; i < c.objects; ++i)
        root["children"].push_back(c.nested ? nlohmann::json{{"template", "one.json"}}
                                            : nlohmann::json{{"name", "O"}});
    nlohmann::json outline = {{"type", "Outline"}, {"points", nlohmann::json::array()}};
    // {i, 0} becomes the array [i, 0], because its first entry is a number and cannot be a key.
    // {{"type", "Pin"}} below becomes an object, because its one entry is a pair that starts with
    // a text.
    for (int i = 0; i < c.points; ++i) outline["points"].push_back({i, 0});
    nlohmann::json shapes = {{"name", "Shapes"}, {"components", {outline}}};
    for (int i = 0; i < c.pins; ++i) shapes["components"].push_back({{"type", "Pin"}});
    // Added even when there are no points or pins, so the object count is the same sum in each
    // case.
    root["children"].push_back(shapes);
    try {
        TemplateRef t = Templates::Parse("held.json", root.dump());
        // A case that should have been refused but loaded fails here. One that should have loaded
        // but threw fails in the handler, as no real message matches one built from an empty
        // fault.
        EXPECT_STREQ(c.fault, "") << "loaded";
        // The two extra objects are the root and Shapes. Counts are filled in without caps too:
        // the last case expects 42 objects, 9 joints and 30 points.
        EXPECT_EQ(t->counts.objects, static_cast<size_t>(c.objects + 2));
        EXPECT_EQ(t->counts.joints, static_cast<size_t>(c.pins));
        EXPECT_EQ(t->counts.points, static_cast<size_t>(c.points));
    } catch (const ContentError& e) {
        // The whole line is compared, so it must give the count that went over and then all three
        // caps.
        EXPECT_EQ(e.what(), "held.json: " + std::string(c.fault) +
                                ", more than a keeper holds (at most 10 objects, 3 joints and 8 "
                                "points)");
    }
    Templates::ClearCache();
}

// Each refused case goes one past a single cap: 9 objects, the root and Shapes make 11. Nine
// references to one.json also give 11, so a reference and the object it brings count once
// together. The lambda's names become part of the test names, so they must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Templates, TemplateCaps,
    ::testing::Values(CapsCase{"AtEveryCap", 8, 3, 8, false, true, ""},
                      CapsCase{"OneObjectPast", 9, 0, 0, false, true, "11 objects"},
                      CapsCase{"OneNestedObjectPast", 9, 0, 0, true, true, "11 objects"},
                      CapsCase{"OneJointPast", 0, 4, 0, false, true, "4 joints"},
                      CapsCase{"OnePointPast", 0, 0, 9, false, true, "9 points"},
                      CapsCase{"ARootWithoutTheCappedType", 40, 9, 30, false, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
