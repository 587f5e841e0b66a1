#pragma once
// What each level is, read from its template: its type, countdown, texts, the mechanics it uses
// and what its rule needs for a win, for `inkguard levels`, the level pages of the docs and the
// checker.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "flow/LevelType.h"

/// One thing a level's rule needs for a win.
struct WinCondition {
    // survive (heroes), die (monsters), spare (monsters that must live), smash (crates), keep
    // (crates that must stay whole), reach (the flag), tip (the seesaw), rest (the hero stops)
    std::string kind;
    int count = 0;     // the characters or crates it counts; 0 where it counts none
    std::string text;  // in words: "the hero survives", "2 monsters die"
    /// Whether the question must say it. A hero's death loses every level at once, so that
    /// the heroes must survive goes without saying; everything else must be said.
    bool mustBeSaid = true;

    nlohmann::json ToJson() const;
};

struct LevelEntry {
    int number = 0;                      // 1 for the first level
    std::string file;                    // its template, e.g. "levels/001.json"
    std::string type;                    // Normal, Teleport, SeesawBalance or Touching
    int countdown = 3;                   // seconds
    std::vector<std::string> mechanics;  // in the order the template first uses them
    std::string question;                // the texts of ui_text_data.json
    std::string win;
    std::vector<WinCondition> conditions;  // what the rule needs, from the template

    nlohmann::json ToJson() const;
};

/// "Normal", "Teleport", "SeesawBalance" or "Touching", as templates name the types.
std::string LevelTypeName(LevelType type);

/// Every level of the scene's level list, in play order, from the content dir in force. Empty,
/// with the reason in `why`, when the scene or a level cannot be read.
std::vector<LevelEntry> ReadLevelCatalog(std::string* why);
/// The mechanics a level template uses: characters and what the line does to them, hazards,
/// targets, goals, moving and turning things, no-ink zones, ice; a component type without a
/// word of its own by its type name.
std::vector<std::string> MechanicsOf(const nlohmann::json& levelTemplate);
/// What a level template's rule needs for a win (its type, its counts and the active characters,
/// crates and goals it holds), in the order survive, die, spare, smash, keep, reach, tip, rest.
std::vector<WinCondition> WinConditionsOf(const nlohmann::json& levelTemplate);
/// The conditions in one phrase: "the hero survives, the monster dies and the crate is smashed".
std::string WinConditionWords(const std::vector<WinCondition>& conditions);
/// Whether a level's question names the condition, by a few words for each kind: a monster to
/// kill by a verb or place next to it ("squash the monster", "onto the monster", "the monster
/// must go"), a crate, the flag, the seesaw and a tipping word, a word for catching or landing.
/// A phrase counts within one sentence.
bool QuestionNames(const std::string& question, const WinCondition& condition);
