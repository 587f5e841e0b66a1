/*
 * Tests reading the physics section of the settings JSON, applying it to a world, and the messages
 * for malformed input. Text is either parsed directly or written to a temporary content folder and
 * loaded from there. The checks cover the parsed values, the resulting layer matrix, the defaults
 * when there is nothing to read, and the start of each error text.
 */
#include <gtest/gtest.h>

#include "engine/content/Template.h"
#include "engine/core/LayerNames.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/render/TempContent.h"

namespace {

using engine::PhysicsSettings;
using nlohmann::json;

struct PhysicsSettingsTest : ::testing::Test {
    // Runs once before the suite's first test. The cases below rely on "Marker" and 8 meaning the
    // same layer.
    static void SetUpTestSuite() { engine::LayerNames::Define("Marker", 8); }
};

TEST_F(PhysicsSettingsTest, ReadsEveryKeyWithLayersByNameOrNumber) {
    // The unrelated top-level key is accepted here, whereas an unknown key inside the physics
    // section is an error, as a case further down shows.
    PhysicsSettings s = PhysicsSettings::FromJson(json::parse(R"({"adUnits": {}, "physics": {
        "gravity": [0, -25], "queriesHitTriggers": false,
        "ignoreLayerPairs": [["Marker", "Default"], [8, 10]]}})"),
                                                  "settings.json");
    EXPECT_EQ(s.gravity, (engine::Vec2{0, -25}));
    EXPECT_FALSE(s.queriesHitTriggers);
    using Pairs = std::vector<std::pair<int, int>>;
    // Names are resolved to numbers, "Marker" to 8 and "Default" to 0, while the order within and
    // between pairs stays as written.
    EXPECT_EQ(s.ignoreLayerPairs, (Pairs{{8, 0}, {8, 10}}));

    engine::Scene scene;
    auto& world = engine::PhysicsWorld::Of(scene);
    s.ApplyTo(world);
    EXPECT_EQ(world.gravity(), (engine::Vec2{0, -25}));
    EXPECT_FALSE(world.queriesHitTriggers);
    // Asked with the layers the other way round than in the settings, as the matrix is symmetric.
    // Layers 8 and 9 were not listed and still collide.
    EXPECT_FALSE(world.GetLayerCollision(0, 8));
    EXPECT_FALSE(world.GetLayerCollision(10, 8));
    EXPECT_TRUE(world.GetLayerCollision(8, 9));
}

TEST_F(PhysicsSettingsTest, MissingFileOrSectionGivesTheDefaults) {
    // Created before the first load, which therefore runs with no settings file written. The
    // second load finds a file that lacks the physics section.
    engine::testing::TempContent content;
    PhysicsSettings s = PhysicsSettings::Load();
    EXPECT_EQ(s.gravity, (engine::Vec2{0, -9.81f}));
    EXPECT_TRUE(s.ignoreLayerPairs.empty());
    content.Write("settings.json", R"({"storePageUrl": "x"})");
    EXPECT_TRUE(PhysicsSettings::Load().ignoreLayerPairs.empty());
}

TEST_F(PhysicsSettingsTest, FaultsNameTheFileThePathAndWhatWasExpected) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The path in each message names the faulty element by index: /physics/ignoreLayerPairs/0/1 is
    // the second layer of the first pair. Layer 32 is the first number past the valid range of 0
    // to 31.
    const Case cases[] = {
        {R"({"physics": {"gravity": [0]}})",
         "settings.json: at /physics/gravity: expected [x, y], got [0]"},
        {R"({"physics": {"gravity": [0, -9], "drag": 1}})",
         "settings.json: at /physics: expected physics settings with only gravity, "
         "ignoreLayerPairs, queriesHitTriggers"},
        {R"({"physics": {"ignoreLayerPairs": [["Marker", "Sky"]]}})",
         "settings.json: at /physics/ignoreLayerPairs/0/1: expected a layer (0 to 31, or one of "
         "Default"},
        {R"({"physics": {"ignoreLayerPairs": [[8, 32]]}})",
         "settings.json: at /physics/ignoreLayerPairs/0/1: expected a layer"},
        {R"({"physics": {"ignoreLayerPairs": [[8]]}})",
         "settings.json: at /physics/ignoreLayerPairs/0: expected a pair of layers [a, b], got "
         "[8]"},
        {R"({"physics": {"queriesHitTriggers": 1}})",
         "settings.json: at /physics/queriesHitTriggers: expected true or false, got 1"},
        {R"({"physics": []})", "settings.json: at /physics: expected an object, got []"},
        {R"({"physics": )", "settings.json: not valid JSON"},
    };
    engine::testing::TempContent content;
    for (const Case& c : cases) {
        content.Write("settings.json", c.text);
        try {
            PhysicsSettings::Load();
            // Reached when the load did not throw. An exception of another type is not caught here
            // and fails the test as well.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const engine::ContentError& e) {
            // rfind with position 0 can match only at the start, so this is a prefix test. The
            // rest of the message, such as the remaining layer names or the parser's details, may
            // vary.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

}  // namespace
