// What a level is said to use, read from its template, and the catalog of the shipped levels.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/GameSession.h"
#include "app/LevelCatalog.h"

namespace {

using nlohmann::json;

// One child object in the shape a level template stores it. A tag is given only where the expected
// mechanics depend on it, as with "main", "enemy" and "FinishDestroy".
json Object(const std::string& name, json components, const std::string& tag = "Untagged") {
    return {{"name", name}, {"tag", tag}, {"components", std::move(components)}};
}

TEST(LevelCatalog, MechanicsNameWhatTheTemplateHoldsCharactersFirst) {
    json level = {
        {"name", "Level"},
        {"components", {{{"type", "Level"}, {"thisLevelType", 2}}}},
        {"children",
         {Object("Floor",
                 {{{"type", "BoxCollider"}, {"material", {{"name", "Ice"}, {"friction", 0}}}}}),
          Object("Plank", {{{"type", "Body2D"}}, {{"type", "HingeJoint"}}}),
          Object("Target", {{{"type", "Obstacles"}, {"obstacleType", 7}}}, "FinishDestroy"),
          Object("Dart", {{{"type", "Obstacles"}}, {{"type", "MovingObject"}}}),
          Object("Wheel", {{{"type", "MovingObject"}, {"moveType", "RotateConstant"}}}),
          Object("Gate", {{{"type", "Portal"}}}),
          Object("A", {{{"type", "MainObjController"}}}, "main"),
          Object("B", {{{"type", "MainObjController"}, {"isStopByLine", true}}}, "main"),
          Object("M", {{{"type", "MainObjController"}, {"isDestroyByLine", true}}}, "enemy"),
          {{"name", "NoInk"}, {"layer", 10}}}}};
    // The characters stand last among the children but come first here; the rest keep the
    // children's order. A and B share the tag "main" and count together as "2 heroes", and B's
    // isStopByLine adds a line of its own. Dart and Wheel both hold a MovingObject: with Obstacles
    // beside it the result is a dart, with RotateConstant a spinning wheel.
    EXPECT_EQ(
        MechanicsOf(level),
        (std::vector<std::string>{"2 heroes", "hero stopped by the line", "monster",
                                  "monster squashed by the line", "ice", "seesaw", "crate to smash",
                                  "dart", "spinning wheel", "Portal", "no-ink zone"}));
}

TEST(LevelCatalog, ShippedLevelsInPlayOrderWithTheirTexts) {
    SessionOptions options;
    options.quietLog = true;
    // Built before the catalog is read, since ReadLevelCatalog takes no content dir and uses the
    // one the session has set.
    GameSession session(options);  // the content dir in force
    ASSERT_TRUE(session.ok()) << session.error();
    std::string why;
    std::vector<LevelEntry> levels = ReadLevelCatalog(&why);
    // An assertion rather than an expectation: the lines below index up to levels[7] and call
    // back(), which a shorter list would not allow.
    ASSERT_GE(levels.size(), 10u) << why;
    EXPECT_EQ(levels[0].file, "levels/001.json");
    EXPECT_EQ(levels[0].question, "Draw a shelter over the little one!");
    EXPECT_EQ(levels[2].type, "Touching");
    EXPECT_EQ(levels[7].type, "SeesawBalance");
    // Holds for every shipped level, so a new one whose template yields no mechanic or no win text
    // fails here under its file name.
    for (const LevelEntry& e : levels) {
        EXPECT_FALSE(e.mechanics.empty()) << e.file;
        EXPECT_FALSE(e.win.empty()) << e.file;
    }
    // A level added at the end takes over the farewell.
    EXPECT_NE(levels.back().win.find("finished the game"), std::string::npos) << levels.back().win;
}

}  // namespace
