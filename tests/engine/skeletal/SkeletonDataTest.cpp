/*
 * Takes the arm fixture through the skeletal code: JSON text becomes shared data, broken texts are
 * refused, timelines are sampled at chosen times, and a Skeleton poses the bones. The good file is
 * checked field by field, while a bad one is either the fixture with one edit or a whole text of
 * its own. One parameterised body judges all the bad ones, so a new fault needs only a new row in
 * the table. The Skeleton tests change skins, attachments, poses or the root, then read back slots
 * and world transforms.
 */
#include <cmath>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/skeletal/Skeleton.h"
#include "engine/skeletal/SkeletonData.h"
#include "tests/engine/skeletal/SkeletalTestSupport.h"

using namespace engine;
using engine::testing::Arm;
using engine::testing::ArmText;
using engine::testing::FakeSprite;
using nlohmann::json;

namespace {

TEST(SkeletonDataTest, ReadsBonesSlotsSkinsEventsAndAnimations) {
    SkeletonDataAsset data = Arm();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->name, "arm");
    ASSERT_EQ(data->bones.size(), 3u);
    // Parents are held as indices into the same array, so bone 2 hangs from bone 1.
    EXPECT_EQ(data->bones[2].parent, 1);
    EXPECT_EQ(data->bones[1].setup, (BonePose{10, 0, 90, 1, 1}));
    ASSERT_EQ(data->slots.size(), 2u);
    // The alpha byte 128 is held as a float fraction, about 0.502, hence the approximate
    // comparison.
    EXPECT_FLOAT_EQ(data->slots[1].color.a, 128 / 255.0f);
    const Skin* gold = data->FindSkin("gold");
    ASSERT_TRUE(gold);
    // A skin is searched by slot index and attachment name together, so equal names in different
    // slots do not clash.
    EXPECT_EQ(gold->Find(0, "plain")->sprite->resource, "sprites/green");
    const Animation* wave = data->FindAnimation("wave");
    ASSERT_TRUE(wave);
    EXPECT_FLOAT_EQ(wave->duration, 2);
    ASSERT_EQ(wave->events.size(), 2u);
    EXPECT_EQ(wave->events[0].intValue, 1);  // the event's default
    EXPECT_EQ(wave->events[1].intValue, 2);
    EXPECT_EQ(wave->events[1].stringValue, "soft");
    EXPECT_FLOAT_EQ(data->FindAnimation("rest")->duration, 0.5f);  // from its last key
    // Slot 1 is "hand", for which "wave" holds an attachment timeline; slot 0 is not listed.
    EXPECT_EQ(data->keyedSlots(), (std::vector<int>{1}));
}

// One way to break a file. A row gives either an edit or a complete text; when both could apply, a
// non-null text wins and the edit is not called.
struct Fault {
    const char* name;
    std::function<void(json&)> change;  // applied to the fixture
    const char* text;                   // or the whole file
    const char* expected;               // part of the message
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Fault.
// Failures then print the row's name, not the raw bytes of the struct.
void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

struct SkeletonFaultTest : ::testing::TestWithParam<Fault> {};

TEST_P(SkeletonFaultTest, GivesOneMessageWithThePlaceAndWhatWasExpected) {
    const Fault& f = GetParam();
    std::string text = f.text ? f.text : "";
    // Every edit starts from a freshly parsed fixture, so no row can see the damage done by
    // another. A row with neither text nor edit would throw here, from an empty std::function.
    if (!f.text) {
        json j = json::parse(ArmText());
        f.change(j);
        text = j.dump();
    }
    std::string error;
    EXPECT_FALSE(SkeletonData::FromJson(text, "arm.json", &error, &FakeSprite));
    EXPECT_NE(error.find(f.expected), std::string::npos) << error;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test: the file name must lead the message.
    EXPECT_EQ(error.rfind("arm.json: ", 0), 0u) << error;
}

// Balanced brackets, so the depth alone is wrong with this text. It needs static storage because
// its row in the table keeps just the c_str() pointer until the tests run.
const std::string kDeep = std::string(100000, '[') + std::string(100000, ']');

// Paths in the expected messages count array elements from 0, so /bones/2 is the third bone. Some
// rows expect only the path, which leaves the wording of the reason free. HugeNumber is valid JSON
// whose 1e300 fits a double but is far beyond a float's range. The last lambda makes the row names
// part of the test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, SkeletonFaultTest,
    ::testing::Values(
        Fault{"UnknownParent", [](json& j) { j["bones"][2]["parent"] = "elbow"; }, nullptr,
              "at /bones/2/parent: expected the name of an earlier bone"},
        Fault{"ParentAfterChild", [](json& j) { j["bones"][1]["parent"] = "lower"; }, nullptr,
              "/bones/1/parent"},
        Fault{"RepeatedBone", [](json& j) { j["bones"][2]["name"] = "upper"; }, nullptr,
              "/bones/2/name: expected a bone name not used before"},
        Fault{"MisspeltMember", [](json& j) { j["bones"][1]["roation"] = 5; }, nullptr,
              "/bones/1/roation: expected no member here"},
        Fault{"SlotOnNoBone", [](json& j) { j["slots"][0]["bone"] = "hip"; }, nullptr,
              "/slots/0/bone"},
        Fault{"MissingSprite",
              [](json& j) { j["skins"]["default"]["upper"]["plain"]["sprite"] = "sprites/none"; },
              nullptr, "/skins/default/upper/plain/sprite: expected the name of a sprite"},
        Fault{"SetupAttachmentNoSkinHolds", [](json& j) { j["slots"][1]["attachment"] = "claw"; },
              nullptr, "/slots/1"},
        Fault{"BadColour", [](json& j) { j["slots"][1]["color"] = "#12345"; }, nullptr,
              "/slots/1/color: expected a colour"},
        Fault{"TimelineOfNoBone",
              [](json& j) {
                  // The nested braces build the object {"rotate": []}: nlohmann/json reads a list
                  // of pairs that start with a string as an object. The empty timeline leaves the
                  // bone's name as the one fault.
                  j["animations"]["wave"]["bones"]["knee"] = {{"rotate", json::array()}};
              },
              nullptr, "/animations/wave/bones/knee"},
        Fault{"KeysOutOfOrder",
              [](json& j) { j["animations"]["wave"]["bones"]["upper"]["rotate"][2]["time"] = 0.5; },
              nullptr, "/animations/wave/bones/upper/rotate/2/time: expected a time not before"},
        Fault{"UnknownCurve",
              [](json& j) {
                  j["animations"]["wave"]["bones"]["upper"]["rotate"][0]["curve"] = "bouncy";
              },
              nullptr, "rotate/0/curve"},
        Fault{"AttachmentKeyNoSkinHolds",
              [](json& j) {
                  // No skin of the fixture has "claw", the name the setup attachment row uses too.
                  j["animations"]["wave"]["slots"]["hand"]["attachment"][0]["name"] = "claw";
              },
              nullptr, "/animations/wave/slots/hand/attachment/0/name"},
        Fault{"DurationBeforeLastKey", [](json& j) { j["animations"]["wave"]["duration"] = 1; },
              nullptr, "/animations/wave/duration: expected a duration of at least 2"},
        Fault{"UndeclaredEvent",
              [](json& j) { j["animations"]["wave"]["events"][0]["name"] = "boom"; }, nullptr,
              "/animations/wave/events/0/name"},
        Fault{"NoBones", [](json& j) { j["bones"] = json::array(); }, nullptr,
              "non-empty \"bones\""},
        Fault{"HugeNumber", nullptr, R"({"bones": [{"name": "root", "x": 1e300}]})",
              "/bones/0/x: expected a finite number"},
        Fault{"NotJson", nullptr, "{\"bones\": [", "not valid JSON"},
        Fault{"InvalidUtf8", nullptr, "{\"name\": \"\xff\xfe\"}", "not valid JSON"},
        Fault{"DeepNesting", nullptr, kDeep.c_str(),
              "arm.json: not valid JSON: nested deeper than"}),
    [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

// A key's curve governs the stretch from that key to the next one, so the curve of the last key
// has no effect on the values here.
TEST(BoneTimelineTest, SamplesBetweenKeysByTheEarlierKeysCurve) {
    BoneTimeline tl;
    // Time comes first, then the two channel values, then the curve. The second value stays 0
    // since only the first is compared.
    tl.keys = {{1, 10, 0, CurveType::Linear},
               {2, 20, 0, CurveType::Stepped},
               {3, 30, 0, CurveType::Smooth},
               {4, 40, 0, CurveType::Linear}};
    struct Case {
        float time, value;
    };
    // Times outside the keys give the nearest end value: 0 gives 10 and 9 gives 40. Linear at 1.25
    // is 10 + 10 * 0.25. Stepped holds 20 up to the next key. Smooth at a quarter of the way is 3
    // * 0.25² - 2 * 0.25³ = 0.15625, so 3.25 gives 31.5625, while halfway it meets the straight
    // line at 35.
    for (Case c : {Case{0, 10},
                   {1, 10},
                   {1.25f, 12.5f},
                   {2, 20},
                   {2.9f, 20},
                   {3, 30},
                   {3.25f, 30 + 10 * 0.15625f},
                   {3.5f, 35},
                   {4, 40},
                   {9, 40}})
        EXPECT_FLOAT_EQ(tl.Sample(c.time).first, c.value) << "at " << c.time;
    // NaN compares false with every key time, yet it must still end in a defined value, that of
    // the first key.
    EXPECT_FLOAT_EQ(tl.Sample(std::nanf("")).first, 10);
    BoneTimeline none;
    none.channel = BoneTimeline::Channel::Scale;
    // Without keys a scale timeline gives the neutral factor 1 for both axes; a 0 would collapse
    // the bone.
    EXPECT_EQ(none.Sample(1), (std::pair{1.0f, 1.0f}));
}

TEST(SkeletonTest, WorldTransformsFollowTheParents) {
    Skeleton sk(Arm());
    sk.UpdateWorldTransform();
    const Affine2& lower = sk.FindBone("lower")->world;
    EXPECT_NEAR(lower.tx, 10, 1e-4);  // 20 along the upper bone, turned to +y
    EXPECT_NEAR(lower.ty, 20, 1e-4);
    // (a, b) is where the bone's x axis points. (0, 1) is straight up, which is the upper bone's
    // quarter turn passed on to its child.
    EXPECT_NEAR(lower.a, 0, 1e-6);
    EXPECT_NEAR(lower.b, 1, 1e-6);

    // The root is applied after the bones' own chain: (10, 20) becomes (100 - 2 * 10, 2 * 20) =
    // (80, 40). The second update is needed to carry the new root down to the bones.
    sk.root = Affine2::Place(100, 0, 0, -2, 2);  // mirrored and doubled
    sk.UpdateWorldTransform();
    EXPECT_NEAR(sk.FindBone("lower")->world.tx, 80, 1e-4);
    EXPECT_NEAR(sk.FindBone("lower")->world.ty, 40, 1e-4);
}

TEST(SkeletonTest, SkinsSwapWhatIsShownAndFallBackToTheDefault) {
    Skeleton sk(Arm());
    EXPECT_EQ(sk.skin()->name, "default");
    EXPECT_EQ(sk.slots()[0].attachment->sprite->resource, "sprites/red");
    EXPECT_TRUE(sk.SetAttachment("hand", "open"));
    // Changing the skin looks up what the slots already show again, by name, in the new skin first
    // and then in the default one.
    EXPECT_TRUE(sk.SetSkin("gold"));
    EXPECT_EQ(sk.slots()[0].attachment->sprite->resource, "sprites/green");
    EXPECT_EQ(sk.slots()[1].attachment->name, "open");  // the default skin's, kept
    // A refused name leaves the current skin in place.
    EXPECT_FALSE(sk.SetSkin("silver"));
    EXPECT_EQ(sk.skin()->name, "gold");
    EXPECT_FALSE(sk.SetAttachment("hand", "claw"));
    // The empty name clears a slot, but the slot itself must exist, so an unknown slot fails even
    // here.
    EXPECT_FALSE(sk.SetAttachment("leg", ""));
    EXPECT_TRUE(sk.SetAttachment("hand", ""));
    EXPECT_EQ(sk.slots()[1].attachment, nullptr);

    // Dirties a pose and a colour, on top of the attachment cleared above, so that the reset has
    // all three to restore.
    sk.FindBone("upper")->pose.rotation = 5;
    sk.slots()[1].color = Color::Black();
    sk.SetToSetupPose();
    EXPECT_FLOAT_EQ(sk.FindBone("upper")->pose.rotation, 90);
    EXPECT_EQ(sk.slots()[1].attachment->name, "fist");
    EXPECT_FLOAT_EQ(sk.slots()[1].color.a, 128 / 255.0f);
}

}  // namespace
