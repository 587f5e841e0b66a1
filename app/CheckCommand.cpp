#include <cstdio>
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "app/GameSession.h"
#include "app/Report.h"
#include "app/Stroke.h"
#include "engine/core/FrameRate.h"
#include "flow/Level.h"
#include "flow/LevelManager.h"
#include "flow/PrefKeys.h"

using nlohmann::json;

namespace {

struct Outcome {
    std::string result = "none";  // win, lose or none (nothing decided)
    int frames = 0;
    double time = 0;
    std::string error;
};

struct LevelInfo {
    int count = 0;
    std::string type;
    int maxTime = 0;
};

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

std::unique_ptr<GameSession> StartLevel(const CommonFlags& flags, int index, std::string* why) {
    SessionOptions options;
    options.contentDir = flags.contentDir;
    options.seed = flags.seed;
    options.quietLog = true;
    auto session = std::make_unique<GameSession>(options);
    if (!session->ok()) {
        *why = session->error();
        return nullptr;
    }
    session->prefs().SetInt(PrefKeys::kLevel, index);
    session->prefs().SetInt(PrefKeys::kCountLvUnlock, index);
    session->Frame();
    if (!session->PressButton("StartButton", why)) return nullptr;
    session->RunSeconds(0.5);
    Level* level = LevelManager::Instance()->curLevel();
    if (!level) {
        *why = "the level did not spawn";
        return nullptr;
    }
    return session;
}

// Runs until an attempt is decided or `seconds` pass; a win or a loss ends the run.
Outcome RunUntilDecided(GameSession& session, ReportBuilder& report, double seconds,
                        int framesSoFar) {
    Outcome out;
    out.frames = framesSoFar;
    int limit = static_cast<int>(seconds * engine::kFrameRate);
    for (int f = 0; f < limit; ++f) {
        session.Frame();
        ++out.frames;
        report.Observe();
        if (!report.attempts().empty()) {
            out.result = report.attempts().front()["result"].get<std::string>();
            break;
        }
    }
    out.time = out.frames * engine::kFrameTime;
    return out;
}

}  // namespace

int CheckLevels(const CommonFlags& flags, bool asJson) {
    std::string why;
    int count = 0;
    {
        auto probe = StartLevel(flags, 0, &why);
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
            auto s = StartLevel(flags, i, &why);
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
                    ReportBuilder report(*s);
                    int frames = PlayStroke(*s, stroke);
                    solved = RunUntilDecided(*s, report, maxTime + 6.0, frames);
                }
            }
        }
        {
            auto s = StartLevel(flags, i, &why);
            if (!s) {
                idle.error = why;
            } else {
                int maxTime = LevelManager::Instance()->curLevel()->maxTimeCount;
                ReportBuilder report(*s);
                idle = RunUntilDecided(*s, report, maxTime + 2.0, 0);
            }
        }
        bool good = solved.error.empty() && idle.error.empty() && solved.result == "win" &&
                    idle.result != "win";
        allGood = allGood && good;
        row["type"] = type;
        row["solution"] = solved.error.empty() ? solved.result : "error: " + solved.error;
        row["noLine"] = idle.error.empty() ? idle.result : "error: " + idle.error;
        row["frames"] = solved.frames;
        row["time"] = solved.time;
        row["ok"] = good;
        rows.push_back(row);
    }
    if (asJson) {
        std::cout << json{{"levels", rows}, {"ok", allGood}}.dump(2) << "\n";
    } else {
        std::printf("%-6s %-14s %-10s %-10s %7s %7s  %s\n", "level", "type", "solution", "no line",
                    "frames", "time", "verdict");
        for (auto& r : rows)
            std::printf("%-6d %-14s %-10s %-10s %7d %6.2fs  %s\n", r["level"].get<int>(),
                        r["type"].get<std::string>().c_str(),
                        r["solution"].get<std::string>().c_str(),
                        r["noLine"].get<std::string>().c_str(), r["frames"].get<int>(),
                        r["time"].get<double>(), r["ok"].get<bool>() ? "ok" : "FAILS");
        std::printf("%d levels, %s\n", count, allGood ? "all proven" : "some levels fall short");
    }
    return allGood ? 0 : 1;
}
