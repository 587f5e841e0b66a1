/*
 * Proves levels by playing a list of trials and judging the outcomes level by level. CheckLevels
 * opens the first level to learn how many there are, gathers the trials of the chosen levels into
 * one flat list and has PlayInWorkers play them. The results are then cut back into per-level runs
 * for Judge, whose rows are printed as JSON or by PrintTable.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/Attempt.h"
#include "app/Commands.h"
#include "app/Fairness.h"
#include "app/GameSession.h"
#include "flow/LevelManager.h"

using nlohmann::json;

namespace {

// Each row must carry all the keys read here and two solutions, because indexing a const json by a
// missing key is undefined. Values that are not strings, such as null, print as a dash.
void PrintTable(const json& rows) {
    std::printf("%-6s %-14s %-10s %-8s %-6s %6s  %-5s %-6s %-8s %s\n", "level", "type", "solutions",
                "wobbled", "moved", "apart", "tap", "corner", "no line", "verdict");
    for (const json& r : rows) {
        const json& a = r["solutions"][0];
        const json& b = r["solutions"][1];
        auto word = [](const json& v) { return v.is_string() ? v.get<std::string>() : "-"; };
        std::string sols = word(a["result"]) + " " + word(b["result"]);
        std::string wobbled = std::to_string(a["jitterWins"].get<int>()) + " " +
                              std::to_string(b["jitterWins"].get<int>());
        std::string moved = std::to_string(a["shiftWins"].get<int>()) + " " +
                            std::to_string(b["shiftWins"].get<int>());
        std::string apart = "-";
        if (r["apart"].is_number()) {
            char text[16];
            std::snprintf(text, sizeof text, "%.1f", r["apart"].get<double>());
            apart = text;
        }
        std::printf("%-6d %-14s %-10s %-8s %-6s %6s  %-5s %-6s %-8s %s\n", r["level"].get<int>(),
                    word(r["type"]).c_str(), sols.c_str(), wobbled.c_str(), moved.c_str(),
                    apart.c_str(), word(r["tap"]).c_str(), word(r["corner"]).c_str(),
                    word(r["noLine"]).c_str(), r["ok"].get<bool>() ? "ok" : "FAILS");
        for (const json& f : r["faults"])
            std::printf("       level %d: %s\n", r["level"].get<int>(),
                        f.get<std::string>().c_str());
    }
}

}  // namespace

int CheckLevels(const CommonFlags& flags, const CheckFlags& check) {
    auto started = std::chrono::steady_clock::now();
    std::string why;
    int count = 0;
    {
        // This session exists just for the count and is closed at the end of the block, before any
        // trial is played.
        auto probe = GameSession::OpenLevel(CheckOptions(flags), 1, &why);
        if (!probe) {
            std::cerr << "inkguard check: " << why << "\n";
            return kUsageError;
        }
        count = LevelManager::Instance()->countLevel();
    }
    if (check.level > count) {
        std::cerr << "inkguard check: there is no level " << check.level << " (levels 1 to "
                  << count << ")\n";
        return kUsageError;
    }
    std::vector<int> levels;
    for (int n = 1; n <= count; ++n)
        if (check.level == 0 || check.level == n) levels.push_back(n);

    std::vector<Trial> trials;
    for (int n : levels)
        for (const Trial& t : TrialsOf(n)) trials.push_back(t);
    // hardware_concurrency may return 0 when it cannot tell, which the clamp turns into 1. The
    // next line allows no more workers than trials, but at least one even for an empty list.
    int workers = check.jobs > 0
                      ? check.jobs
                      : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    workers = std::max(1, std::min(workers, static_cast<int>(trials.size())));
    SessionOptions options = CheckOptions(flags);
    std::map<int, ProofSubject> subjects;
    // Filled for every chosen level beforehand, so the lookups made while playing never insert
    // into the map.
    for (int n : levels) subjects[n] = ShippedSubject(n);
    std::vector<json> played = PlayInWorkers(trials.size(), workers, [&](size_t i) {
        return PlayTrial(options, subjects[trials[i].level], trials[i], flags.seed).ToJson();
    });

    json rows = json::array();
    // An empty selection proves nothing, so it counts as a failure.
    bool allGood = !levels.empty();
    size_t at = 0;
    for (int n : levels) {
        // Relies on trials having been gathered in this same level order. If two levels have 5
        // trials each, the first takes results 0 to 4 and the second starts at 5.
        size_t count = TrialsOf(n).size();
        json row = Judge(subjects[n], OutcomesFrom(played, at, count));
        at += count;
        allGood = allGood && row["ok"].get<bool>();
        rows.push_back(row);
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (check.json) {
        std::cout << json{{"levels", rows},
                          {"ok", allGood},
                          {"plays", trials.size()},
                          {"workers", workers},
                          {"seconds", std::round(seconds * 100) / 100}}
                         .dump(2, ' ', false, json::error_handler_t::replace)
                  << "\n";
    } else {
        PrintTable(rows);
        std::printf("%zu levels, %s (%zu plays in %.2f s, %d workers)\n", levels.size(),
                    allGood ? "all proven" : "some levels fall short", trials.size(), seconds,
                    workers);
    }
    return allGood ? 0 : 1;
}
