// The headless commands over long runs. A scripted run keeps a report that takes in what each
// frame decided: its cost per frame must not grow with what the run has already recorded. The
// same level is won over and over (solution, the attempt decided, the level opened again) and
// the frames of the first and of the last rounds are timed: "growth" is last over first.
// `inkguard check` is timed as a whole.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "app/Commands.h"
#include "app/GameSession.h"
#include "app/Report.h"
#include "app/Stroke.h"
#include "engine/platform/Log.h"
#include "flow/GameController.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 30;
constexpr int kTimedRounds = 5;  // at each end

void LongRun(benchmark::State& state) {
    SessionOptions options;
    options.quietLog = true;
    Stroke stroke;
    std::string why;
    if (!LoadSolution(1, stroke, &why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    // The least over the iterations (each plays the same rounds) of each end's time per frame.
    double firstPerFrame = 1e30, lastPerFrame = 1e30;
    for (auto _ : state) {
        double first = 0, last = 0;
        int64_t firstFrames = 0, lastFrames = 0;
        engine::Log::Capture capture;
        auto session = GameSession::OpenLevel(options, 1, &why);
        if (!session) {
            state.SkipWithError(why.c_str());
            return;
        }
        ReportBuilder report(*session);
        const auto& attempts = GameController::Instance()->attempts().records();
        double total = 0;
        for (int round = 0; round < kRounds; ++round) {
            size_t before = attempts.size();
            auto t0 = Clock::now();
            int frames = 0;
            for (const auto& p : stroke.points) {
                session->PointerWorld(true, p);
                session->Frame();
                report.Observe();
                ++frames;
            }
            session->PointerWorld(false, stroke.points.back());
            for (int f = 0; f < 900 && attempts.size() <= before; ++f, ++frames) {
                session->Frame();
                report.Observe();
            }
            double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
            total += seconds;
            if (round < kTimedRounds) {
                first += seconds;
                firstFrames += frames;
            } else if (round >= kRounds - kTimedRounds) {
                last += seconds;
                lastFrames += frames;
            }
            if (!session->ReopenLevel(1, &why)) {
                state.SkipWithError(why.c_str());
                return;
            }
        }
        benchmark::DoNotOptimize(report.Build(capture).size());
        state.SetIterationTime(total);
        firstPerFrame = std::min(firstPerFrame, first / static_cast<double>(firstFrames));
        lastPerFrame = std::min(lastPerFrame, last / static_cast<double>(lastFrames));
    }
    state.counters["first_us_per_frame"] = 1e6 * firstPerFrame;
    state.counters["last_us_per_frame"] = 1e6 * lastPerFrame;
    state.counters["growth"] = lastPerFrame / firstPerFrame;
}

// Sends standard output nowhere while it lives.
class Silenced {
public:
    Silenced() {
        std::cout.flush();
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            close(null);
        }
    }
    ~Silenced() {
        std::cout.flush();
        std::fflush(stdout);
        if (saved_ >= 0) {
            dup2(saved_, STDOUT_FILENO);
            close(saved_);
        }
    }
    Silenced(const Silenced&) = delete;
    Silenced& operator=(const Silenced&) = delete;

private:
    int saved_ = -1;
};

void CheckAll(benchmark::State& state) {
    CommonFlags flags;
    CheckFlags check;
    check.jobs = 1;  // in this process's time alone
    check.json = true;
    for (auto _ : state) {
        Silenced quiet;  // only the making of the table is timed
        benchmark::DoNotOptimize(CheckLevels(flags, check));
    }
}

}  // namespace

BENCHMARK(LongRun)
    ->Name("Run/SameLevelWon30Times")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(CheckAll)->Name("Run/CheckAllLevels")->Iterations(1)->Unit(benchmark::kMillisecond);
