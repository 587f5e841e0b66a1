// What a level is said to use and what its rule needs, read from its template, and the catalog of
// the shipped levels.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/GameSession.h"
#include "app/LevelCatalog.h"

namespace {

using nlohmann::json;

// Checks the words derived from a level's template and the match between those words and the
// question shown to the player. The first three tests hold their input in the code: small
// templates, whose children Object builds from a name, a tag and components, or plain questions in
// a table. The last test reads the shipped levels, so it depends on their texts as well as on the
// code, and it must open a GameSession before it calls ReadLevelCatalog.
json Object(const std::string& name, json components, const std::string& tag = "Untagged") {
    return {{"name", name}, {"tag", tag}, {"components", std::move(components)}};
}

// The characters stand near the end of the children but come first in the expected list, so the
// order of the template does not carry over to the front of the result. A and B are both tagged
// main and merge into "2 heroes", while B's isStopByLine adds an entry of its own.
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
    // The whole vector is compared, so an extra, missing or reordered name fails. Portal appears
    // under its component type's own name, unlike the others, which have a phrase.
    EXPECT_EQ(
        MechanicsOf(level),
        (std::vector<std::string>{"2 heroes", "hero stopped by the line", "monster",
                                  "monster squashed by the line", "ice", "seesaw", "crate to smash",
                                  "dart", "spinning wheel", "Portal", "no-ink zone"}));
}

// What each type of rule needs, from the template's counts and the active characters and crates
// it holds; and which of it the question must say.
TEST(LevelCatalog, WinConditionIsWhatTheRuleCounts) {
    // Both arguments are taken by value, so the shared hero, monster and crate can go into many
    // cases. An empty {} arrives as null and turns into an object when the type is set.
    auto level = [](json levelComponent, json children) {
        levelComponent["type"] = "Level";
        return json{
            {"name", "Level"}, {"components", {levelComponent}}, {"children", std::move(children)}};
    };
    json hero = Object("H", {{{"type", "MainObjController"}}}, "main");
    json monster = Object("M", {{{"type", "MainObjController"}}}, "enemy");
    json crate =
        Object("C", {{{"type", "Obstacles"}, {"obstacleType", "FinishDestroy"}}}, "FinishDestroy");
    // An inactive monster must not count: with enemyCount 2, two active monsters and this one, the
    // words are still "both monsters die", with no third monster said to live.
    json asleep = monster;
    asleep["active"] = false;
    struct Case {
        json level;
        std::string words;
        std::vector<std::string> kinds;
    };
    // The third case shows the arithmetic: of 2 monsters an enemyCount of 1 leaves 1 that lives,
    // and of 2 crates a finishCount of 1 leaves 1 that stays whole. Cases without mainCount still
    // expect their heroes to survive. The level type is given both as text and as a number, and
    // both forms must be understood.
    const Case cases[] = {
        {level({}, {hero}), "the hero survives", {"survive"}},
        {level({{"enemyCount", 2}}, {hero, monster, monster, asleep}),
         "the hero survives and both monsters die",
         {"survive", "die"}},
        {level({{"mainCount", 2}, {"enemyCount", 1}, {"finishCount", 1}},
               {hero, hero, monster, monster, crate, crate}),
         "both heroes survive, 1 monster dies, 1 monster lives, 1 crate is smashed and 1 crate "
         "stays whole",
         {"survive", "die", "spare", "smash", "keep"}},
        {level({{"thisLevelType", "Touching"}}, {hero}),
         "the hero survives and the hero reaches "
         "the flag",
         {"survive", "reach"}},
        {level({{"thisLevelType", 2}}, {hero}),
         "the hero survives and the seesaw tips right",
         {"survive", "tip"}},
        {level({{"thisLevelType", "Teleport"}}, {hero, hero}),
         "both heroes survive and every hero comes to rest",
         {"survive", "rest"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        std::vector<WinCondition> conditions = WinConditionsOf(c.level);
        EXPECT_EQ(WinConditionWords(conditions), c.words);
        std::vector<std::string> kinds;
        for (const WinCondition& w : conditions) {
            kinds.push_back(w.kind);
            // Survival goes without saying; the other kinds must be named by the question.
            EXPECT_EQ(w.mustBeSaid, w.kind != "survive") << w.kind;
        }
        EXPECT_EQ(kinds, c.kinds);
    }
}

// A question names a condition by a few words of its kind, within one sentence: a monster that
// merely appears is not one to kill.
TEST(LevelCatalog, QuestionNamesAConditionByItsWords) {
    struct Case {
        const char* question;
        const char* kind;
        bool names;
    };
    // One question can stand here twice with different kinds: "past the pit and the monster to the
    // crate" names smash but not die. "Stop him before the danger zone" must not pass for reaching
    // the flag.
    const Case cases[] = {
        {"Squash both monsters at once!", "die", true},
        {"Turn the bomb aside, onto the monster!", "die", true},
        {"Smash the crate! The spiked ball should get the monster, not him.", "die", true},
        {"A heavy dart is coming, and the monster must go too!", "die", true},
        {"A belt brings a monster! Keep him safe, and smash the crate.", "die", false},
        {"Get him past the pit and the monster to the crate.", "die", false},
        {"Get him past the pit and the monster to the crate.", "smash", true},
        {"Keep the monster alive, squash nothing else.", "spare", true},
        {"Too fast! Stop him before the danger zone!", "reach", false},
        {"This gear never stops! Get him to the flag anyway!", "reach", true},
        {"Roll the ball off and the motor tips the seesaw!", "tip", true},
        {"He drops onto the seesaw! Roll him away.", "tip", false},
        {"The spring and the portal never let him rest! Give him a place to land.", "rest", true},
        {"He is stuck in a portal loop!", "rest", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + ": " + c.question);
        // Just the kind varies from case to case; the other members of the condition stay the
        // same.
        EXPECT_EQ(QuestionNames(c.question, WinCondition{c.kind, 0, "", true}), c.names);
    }
}

TEST(LevelCatalog, ShippedLevelsInPlayOrderWithTheirTexts) {
    SessionOptions options;
    options.quietLog = true;
    GameSession session(options);  // the content dir in force
    ASSERT_TRUE(session.ok()) << session.error();
    std::string why;
    std::vector<LevelEntry> levels = ReadLevelCatalog(&why);
    // An assertion that stops the test, because the lines below index up to levels[7], the eighth
    // level. The bound is a minimum, so levels can be added without touching it.
    ASSERT_GE(levels.size(), 10u) << why;
    EXPECT_EQ(levels[0].file, "levels/001.json");
    EXPECT_EQ(levels[0].question, "Draw a shelter over the little one!");
    EXPECT_EQ(levels[2].type, "Touching");
    EXPECT_EQ(levels[7].type, "SeesawBalance");
    EXPECT_EQ(WinConditionWords(levels[7].conditions),
              "the hero survives and the seesaw tips right");
    for (const LevelEntry& e : levels) {
        EXPECT_FALSE(e.mechanics.empty()) << e.file;
        EXPECT_FALSE(e.win.empty()) << e.file;
        EXPECT_FALSE(e.conditions.empty()) << e.file;
        // The JSON form must carry the same sentence as the conditions it was made from.
        EXPECT_EQ(e.ToJson()["winCondition"], WinConditionWords(e.conditions));
    }
    // A level added at the end takes over the farewell.
    EXPECT_NE(levels.back().win.find("finished the game"), std::string::npos) << levels.back().win;
}

}  // namespace
