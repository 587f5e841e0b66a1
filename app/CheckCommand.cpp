#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/Attempt.h"
#include "app/Commands.h"
#include "app/Fairness.h"
#include "app/GameSession.h"
#include "flow/LevelManager.h"

using nlohmann::json;

namespace {

// The game keeps its controllers in process-wide instances, so trials cannot share a process's
// threads; they run in child processes instead, `workers` of them, each playing every
// workers-th job and writing one JSON line per job to its pipe. A job a worker never reported
// (it died) comes back empty.
std::vector<json> PlayInWorkers(size_t jobs, int workers, const std::function<json(size_t)>& play) {
    std::vector<json> results(jobs);
    std::vector<std::pair<pid_t, int>> children;  // pid, read end
    std::cout.flush();
    std::fflush(nullptr);
    for (int w = 0; w < workers; ++w) {
        int fds[2];
        pid_t pid = -1;
        if (::pipe(fds) == 0) {
            pid = ::fork();
            if (pid < 0) {
                ::close(fds[0]);
                ::close(fds[1]);
            }
        }
        if (pid < 0) {  // no process to spare: play this worker's share here
            for (size_t i = static_cast<size_t>(w); i < jobs; i += static_cast<size_t>(workers))
                results[i] = play(i);
            continue;
        }
        if (pid == 0) {
            ::close(fds[0]);
            for (size_t i = static_cast<size_t>(w); i < jobs; i += static_cast<size_t>(workers)) {
                std::string line = json{{"job", i}, {"outcome", play(i)}}.dump() + "\n";
                for (size_t done = 0; done < line.size();) {
                    ssize_t n = ::write(fds[1], line.data() + done, line.size() - done);
                    if (n <= 0) ::_exit(1);
                    done += static_cast<size_t>(n);
                }
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        children.emplace_back(pid, fds[0]);
    }

    std::map<int, std::string> pending;  // read end -> the part of a line read so far
    std::vector<pollfd> open;
    for (auto& [pid, fd] : children) open.push_back({fd, POLLIN, 0});
    while (!open.empty()) {
        if (::poll(open.data(), open.size(), -1) < 0) break;
        for (size_t k = 0; k < open.size();) {
            if (open[k].revents == 0) {
                ++k;
                continue;
            }
            char buf[4096];
            ssize_t n = ::read(open[k].fd, buf, sizeof buf);
            if (n > 0) {
                std::string& text = pending[open[k].fd];
                text.append(buf, static_cast<size_t>(n));
                for (size_t end; (end = text.find('\n')) != std::string::npos;) {
                    json line = json::parse(text.substr(0, end), nullptr, false);
                    text.erase(0, end + 1);
                    if (line.is_object() && line["job"].is_number_unsigned() &&
                        line["job"].get<size_t>() < jobs)
                        results[line["job"].get<size_t>()] = line["outcome"];
                }
                ++k;
            } else {
                ::close(open[k].fd);
                open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
            }
        }
    }
    for (auto& [pid, fd] : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    return results;
}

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
    int workers = check.jobs > 0
                      ? check.jobs
                      : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    workers = std::max(1, std::min(workers, static_cast<int>(trials.size())));
    SessionOptions options = CheckOptions(flags);
    std::vector<json> played = PlayInWorkers(trials.size(), workers, [&](size_t i) {
        return PlayTrial(options, trials[i], flags.seed).ToJson();
    });

    json rows = json::array();
    bool allGood = !levels.empty();
    size_t at = 0;
    for (int n : levels) {
        std::vector<TrialOutcome> outcomes;
        for (size_t k = 0; k < TrialsOf(n).size(); ++k, ++at) {
            TrialOutcome o =
                played[at].is_object() ? TrialOutcome::FromJson(played[at]) : TrialOutcome{};
            if (!played[at].is_object()) o.error = "a trial was not played (its worker died)";
            outcomes.push_back(o);
        }
        json row = Judge(n, outcomes);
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
