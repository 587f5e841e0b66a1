/*
 * Proves the shipped levels and reports the verdicts as a table or as JSON. CheckLevels counts the
 * levels, plans the trials of each chosen one and joins them into one flat list, which worker
 * processes play. The results are then cut back into one slice per level for Judge, whose rows
 * feed both reports and the exit status. The slices fit only because planning and judging walk the
 * levels in the same order.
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
#include "app/LevelCatalog.h"
#include "engine/core/Threads.h"
#include "flow/LevelManager.h"

using nlohmann::json;

namespace {

// Stands in a dash for a value that is not a string, such as a null where a test does not apply.
std::string Word(const json& v) { return v.is_string() ? v.get<std::string>() : "-"; }

// A rule's figure, marked when the rule fails ("!") or the level is excepted from it ("*").
std::string Marked(const std::string& figure, const json& row, const char* rule) {
    // The rule must be a key of the row's rules: a lookup in a const object does not add a missing
    // one. Any state other than these two leaves the figure unmarked.
    std::string state = Word(row["rules"][rule]);
    return figure + (state == "fails" ? "!" : state == "excepted" ? "*" : "");
}

// One row of the table, the header's too.
constexpr const char* kRow =
    "%-6s %-14s %-10s %-8s %-6s %6s  %-5s %-6s %-8s %-13s %-7s %-5s %-8s %-22s %s\n";

void PrintTable(const json& rows) {
    std::printf(kRow, "level", "type", "solutions", "wobbled", "moved", "apart", "tap", "corner",
                "no line", "scribbles", "finger", "goal", "question", "wall roof up< up> bri cup",
                "verdict");
    for (const json& r : rows) {
        // Every row must carry at least two solutions; the columns for results, wobbled and moved
        // show the pair side by side.
        const json& a = r["solutions"][0];
        const json& b = r["solutions"][1];
        std::string sols = Word(a["result"]) + " " + Word(b["result"]);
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
        char scribbles[32], finger[32], shapes[64];
        // The share is a fraction: 0.25 of 200 drops prints as "25.0% of 200".
        std::snprintf(scribbles, sizeof scribbles, "%.1f%% of %d",
                      r["scribbles"]["share"].get<double>() * 100,
                      r["scribbles"]["drops"].get<int>());
        std::snprintf(finger, sizeof finger, "%d/%d", r["finger"]["wins"].get<int>(),
                      r["finger"]["placements"].get<int>());
        int at = 0;
        for (const json& shape : r["shapes"])
            at += std::snprintf(shapes + at, sizeof shapes - static_cast<size_t>(at), "%s%-3d",
                                at ? " " : "", shape["wins"].get<int>());
        // A level without goals shows a dash, but only while the goal rule is ok. Otherwise the
        // next line replaces either text with "no" and its mark, such as "no!" or "no*".
        std::string goal = r["goals"].empty() ? "-" : Marked("ok", r, "goal");
        if (Word(r["rules"]["goal"]) != "ok") goal = Marked("no", r, "goal");
        std::string question =
            Marked(Word(r["rules"]["question"]) == "ok" ? "ok" : "no", r, "question");
        std::printf(kRow, std::to_string(r["level"].get<int>()).c_str(), Word(r["type"]).c_str(),
                    sols.c_str(), wobbled.c_str(), moved.c_str(), apart.c_str(),
                    Word(r["tap"]).c_str(), Word(r["corner"]).c_str(), Word(r["noLine"]).c_str(),
                    Marked(scribbles, r, "scribbles").c_str(), Marked(finger, r, "finger").c_str(),
                    goal.c_str(), question.c_str(), shapes, r["ok"].get<bool>() ? "ok" : "FAILS");
        for (const json& f : r["faults"])
            std::printf("       level %d: %s\n", r["level"].get<int>(),
                        f.get<std::string>().c_str());
        // An exception is listed even when the level no longer needs it, with a note that the rule
        // is met.
        for (const json& e : r["exceptions"])
            std::printf("       level %d: excepted from the %s rule%s: %s\n", r["level"].get<int>(),
                        e["rule"].get<std::string>().c_str(),
                        e["needed"].get<bool>() ? "" : " (which it meets)",
                        e["why"].get<std::string>().c_str());
    }
}

}  // namespace

int CheckLevels(const CommonFlags& flags, const CheckFlags& check) {
    auto started = std::chrono::steady_clock::now();
    std::string why;
    int count = 0;
    {
        // Opens level 1 just to learn how many levels there are. The count is read while this
        // session lives, and the session ends with the block, before any trial is planned.
        auto probe = GameSession::OpenLevel(CheckOptions(flags), 1, &why);
        if (!probe) {
            std::cerr << "inkguard check: " << why << "\n";
            return kUsageError;
        }
        count = LevelManager::Instance()->countLevel();
    }
    // Level 0 means all of them, so it passes this test.
    if (check.level > count) {
        std::cerr << "inkguard check: there is no level " << check.level << " (levels 1 to "
                  << count << ")\n";
        return kUsageError;
    }
    std::vector<int> levels;
    for (int n = 1; n <= count; ++n)
        if (check.level == 0 || check.level == n) levels.push_back(n);

    SessionOptions options = CheckOptions(flags);
    std::vector<LevelEntry> catalog = ReadLevelCatalog(&why);
    std::map<int, ProofSubject> subjects;
    std::map<int, ProofPlan> plans;
    std::vector<Trial> trials;
    for (int n : levels) {
        subjects[n] = ShippedSubject(n, catalog);
        plans[n] = PlanProof(options, subjects[n], flags.seed);
        // Keeps each level's trials together and in level order, which the slicing after the run
        // relies on.
        trials.insert(trials.end(), plans[n].trials.begin(), plans[n].trials.end());
    }
    int workers = check.jobs > 0 ? check.jobs
                                 : static_cast<int>(std::clamp(engine::HardwareThreads(), 1u, 8u));
    // More workers than trials would be idle: 16 cores give 8 by default, and 3 trials bring that
    // down to 3. An explicit job count is not held to 8, and the result is at least 1 even with no
    // trials.
    workers = std::max(1, std::min(workers, static_cast<int>(trials.size())));
    // A level whose trial a limit cut short plays no more trials: each would be cut short too.
    std::map<int, std::string> spent;
    WorkerRun run;
    run.limits = TrialLimits();
    // Turns a trial cut short into an outcome that carries the reason as its error, so the list
    // keeps one entry per trial, and notes the level as spent.
    run.stopped = [&](size_t i, const std::string& why) {
        spent[trials[i].level] = why;
        TrialOutcome o;
        o.error = why;
        return o.ToJson();
    };
    if (check.progress) {
        run.progress = [](size_t done, size_t all) { PrintProgress("all", done, all); };
        PrintProgress("all", 0, trials.size());
    }
    std::vector<json> played = PlayInWorkers(
        trials.size(), workers,
        [&](size_t i) {
            // A trial of a spent level is answered with the recorded reason instead of being
            // played.
            if (auto s = spent.find(trials[i].level); s != spent.end()) {
                TrialOutcome o;
                o.error = s->second;
                return o.ToJson();
            }
            return PlayTrial(options, subjects[trials[i].level], trials[i], flags.seed).ToJson();
        },
        run);

    json rows = json::array();
    // An empty selection counts as a failure, since nothing was proven.
    bool allGood = !levels.empty();
    size_t at = 0;
    for (int n : levels) {
        // This count is the level's number of trials, not the number of levels above. With 12
        // trials for the first level and 9 for the second, the slices start at 0 and 12.
        size_t count = plans[n].trials.size();
        json row = Judge(subjects[n], plans[n], OutcomesFrom(played, at, count));
        at += count;
        allGood = allGood && row["ok"].get<bool>();
        rows.push_back(row);
    }
    // Measured from the top of the function, so it includes the probe and the planning as well as
    // the plays.
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (check.json) {
        // Text that is not valid UTF-8 gets replacement characters; the default handler would
        // throw and lose the whole report. Seconds are rounded to hundredths, 12.346 becoming
        // 12.35.
        std::cout << json{{"levels", rows},
                          {"ok", allGood},
                          {"plays", trials.size()},
                          {"workers", workers},
                          {"seconds", std::round(seconds * 100) / 100}}
                         .dump(2, ' ', false, json::error_handler_t::replace)
                  << "\n";
    } else {
        PrintTable(rows);
        std::printf(
            "scribbles: the share of drops that win (at most %.0f %%); finger: wins of "
            "the first solution moved up to a finger's width (at least %d); shapes: "
            "places each wins at; ! fails, * excepted\n",
            Fairness::kScribbleShareAllowed * 100, Fairness::kFingerWinsNeeded);
        std::printf("%zu levels, %s (%zu plays in %.2f s, %d workers)\n", levels.size(),
                    allGood ? "all proven" : "some levels fall short", trials.size(), seconds,
                    workers);
    }
    // A level that falls short gives 1, apart from the 2 that the early returns use for a bad
    // request.
    return allGood ? 0 : 1;
}
