#pragma once
// What each level is, read from its template: its type, countdown, texts and the mechanics it
// uses, for `inkguard levels` and the level pages of the docs.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "flow/LevelType.h"

struct LevelEntry {
    int number = 0;                      // 1 for the first level
    std::string file;                    // its template, e.g. "levels/001.json"
    std::string type;                    // Normal, Teleport, SeesawBalance or Touching
    int countdown = 3;                   // seconds
    std::vector<std::string> mechanics;  // in the order the template first uses them
    std::string question;                // the texts of ui_text_data.json
    std::string win;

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
