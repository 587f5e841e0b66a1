/*
 * Lists the game's levels, as JSON or as one line of tab-separated columns each. A session is
 * built first and must load; it is what receives flags.contentDir, as ReadLevelCatalog takes no
 * directory. Either step failing ends the command with kUsageError.
 */
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "app/GameSession.h"
#include "app/LevelCatalog.h"

int LevelsCommand(const CommonFlags& flags, bool asJson) {
    SessionOptions options;
    options.contentDir = flags.contentDir;
    options.quietLog = true;
    // The session proves the content loads, as the game would load it.
    GameSession session(options);
    if (!session.ok()) {
        std::cerr << "inkguard levels: " << session.error() << "\n";
        return kUsageError;
    }
    std::string why;
    std::vector<LevelEntry> levels = ReadLevelCatalog(&why);
    // An empty list is an error too, with a reason of its own when the reader gave none.
    if (levels.empty()) {
        std::cerr << "inkguard levels: " << (why.empty() ? "the scene lists no level" : why)
                  << "\n";
        return kUsageError;
    }
    if (asJson) {
        nlohmann::json all = nlohmann::json::array();
        for (const LevelEntry& e : levels) all.push_back(e.ToJson());
        std::cout << nlohmann::json{{"levels", all}}.dump(2) << "\n";
        return 0;
    }
    for (const LevelEntry& e : levels) {
        std::string mechanics;
        // Joined with commas, since tabs part the columns.
        for (const std::string& m : e.mechanics) mechanics += (mechanics.empty() ? "" : ", ") + m;
        std::cout << e.number << '\t' << e.file << '\t' << e.type << '\t' << e.countdown << '\t'
                  << mechanics << '\t' << e.question << '\t' << e.win << '\t'
                  << WinConditionWords(e.conditions) << '\n';
    }
    return 0;
}
