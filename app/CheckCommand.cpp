#include <cstdio>
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/Attempt.h"
#include "app/Commands.h"
#include "app/GameSession.h"
#include "app/Stroke.h"
#include "engine/core/FrameRate.h"
#include "flow/GameController.h"
#include "flow/Level.h"
#include "flow/LevelManager.h"

using nlohmann::json;

namespace {

const char* TypeName(LevelType t) {
    switch (t) {
        case LevelType::Normal:
            return "Normal";
        case LevelType::Teleport:
            return "Teleport";
        case LevelType::SeesawBalance:
            return "SeesawBalance";
        case LevelType::Touching:
            return "Touching";
    }
    return "?";
}

}  // namespace

int CheckLevels(const CommonFlags& flags, bool asJson) {
    std::string why;
    int count = 0;
    {
        auto probe = GameSession::OpenLevel(CheckOptions(flags), 1, &why);
        if (!probe) {
            std::cerr << "inkguard check: " << why << "\n";
            return 2;
        }
        count = LevelManager::Instance()->countLevel();
    }
    json rows = json::array();
    bool allGood = count > 0;
    for (int i = 0; i < count; ++i) {
        json row = {{"level", i + 1}};
        Outcome solved, idle;
        std::string type;
        {
            auto s = GameSession::OpenLevel(CheckOptions(flags), i + 1, &why);
            if (!s) {
                solved.error = why;
            } else {
                Level* level = LevelManager::Instance()->curLevel();
                type = TypeName(level->thisLevelType);
                int maxTime = level->maxTimeCount;
                Stroke stroke;
                if (!LoadSolution(i + 1, stroke, &why)) {
                    solved.error = why;
                } else {
                    int frames = PlayStroke(*s, stroke);
                    solved = RunUntilDecided(*s, maxTime + 6.0, frames);
                }
            }
        }
        {
            auto s = GameSession::OpenLevel(CheckOptions(flags), i + 1, &why);
            if (!s) {
                idle.error = why;
            } else {
                int maxTime = LevelManager::Instance()->curLevel()->maxTimeCount;
                idle = RunUntilDecided(*s, maxTime + 2.0, 0);
            }
        }
        bool good = solved.error.empty() && idle.error.empty() && solved.result == "win" &&
                    idle.result != "win";
        allGood = allGood && good;
        row["type"] = type;
        row["solution"] = solved.error.empty() ? solved.result : "error: " + solved.error;
        row["decidedBy"] = solved.decidedBy;
        row["noLine"] = idle.error.empty() ? idle.result : "error: " + idle.error;
        row["frames"] = solved.frames;
        row["time"] = solved.time;
        row["ok"] = good;
        rows.push_back(row);
    }
    if (asJson) {
        std::cout << json{{"levels", rows}, {"ok", allGood}}.dump(2, ' ', false,
                                                                  json::error_handler_t::replace)
                  << "\n";
    } else {
        std::printf("%-6s %-14s %-10s %-10s %-10s %7s %7s  %s\n", "level", "type", "solution",
                    "decided by", "no line", "frames", "time", "verdict");
        for (auto& r : rows)
            std::printf("%-6d %-14s %-10s %-10s %-10s %7d %6.2fs  %s\n", r["level"].get<int>(),
                        r["type"].get<std::string>().c_str(),
                        r["solution"].get<std::string>().c_str(),
                        r["decidedBy"].get<std::string>().c_str(),
                        r["noLine"].get<std::string>().c_str(), r["frames"].get<int>(),
                        r["time"].get<double>(), r["ok"].get<bool>() ? "ok" : "FAILS");
        std::printf("%d levels, %s\n", count, allGood ? "all proven" : "some levels fall short");
    }
    return allGood ? 0 : 1;
}
