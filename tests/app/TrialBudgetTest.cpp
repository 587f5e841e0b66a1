// A trial of a proof plays within a budget of processor time and memory: a level that spends
// it fails with the reason instead of holding the checker (or `import`) for minutes, and the
// worker that played it plays no more of that level's trials. A frame that runs away is cut
// short by the worker's limits.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Attempt.h"
#include "app/Fairness.h"

namespace {

struct BudgetCase {
    const char* name;
    PlayBudget budget;
    const char* reason;
};

void PrintTo(const BudgetCase& c, std::ostream* os) { *os << c.name; }

PlayBudget Processor() {
    PlayBudget b;
    b.cpuSeconds = 0.001;  // less than building the scene takes
    return b;
}

PlayBudget Memory() {
    PlayBudget b;
    b.memoryBytes = size_t{1} << 20;
    // Grows by 4 MiB each time it is looked at.
    b.residentBytes = [grown = size_t{0}]() mutable { return grown += size_t{4} << 20; };
    return b;
}

class TrialBudget : public ::testing::TestWithParam<BudgetCase> {
protected:
    SessionOptions Options() const {
        SessionOptions options = CheckOptions(CommonFlags{});
        options.budget = GetParam().budget;
        return options;
    }
};

TEST_P(TrialBudget, ATrialThatSpendsItFailsWithTheReason) {
    ProofSubject subject = ShippedSubject(1);
    TrialOutcome o = PlayTrial(Options(), subject, Trial{1, Trial::Kind::Solution}, 1);
    EXPECT_EQ(o.error, GetParam().reason);
    EXPECT_TRUE(o.overBudget);
}

TEST_P(TrialBudget, ALevelThatSpendsItFailsWithOneLineSayingWhy) {
    nlohmann::json row = ProveSubject(Options(), ShippedSubject(1), 1, 2);
    EXPECT_FALSE(row["ok"].get<bool>());
    ASSERT_TRUE(row["faults"].is_array());
    int said = 0;
    for (const auto& f : row["faults"]) said += f == GetParam().reason ? 1 : 0;
    EXPECT_EQ(said, 1) << row["faults"].dump();
}

INSTANTIATE_TEST_SUITE_P(
    Budgets, TrialBudget,
    ::testing::Values(BudgetCase{"ProcessorTime", Processor(),
                                 "a trial used more than 0.001 s of processor time"},
                      BudgetCase{"Memory", Memory(), "a trial used more than 1 MiB of memory"}),
    [](const auto& info) { return std::string(info.param.name); });

// A frame that never ends is never looked at between frames: the worker's own limits cut it
// short, the job comes back as a failed trial with the reason, and the rest of that worker's
// share is played by a new worker.
struct RunawayCase {
    const char* name;
    WorkerLimits limits;
    std::function<void()> runaway;
    const char* reason;
};

void PrintTo(const RunawayCase& c, std::ostream* os) { *os << c.name; }

class WorkerLimit : public ::testing::TestWithParam<RunawayCase> {};

TEST_P(WorkerLimit, CutsARunawayJobShortAsAFailedTrialWithTheReason) {
    const RunawayCase& c = GetParam();
    if (c.limits.memoryBytes > 0 && TrialLimits().memoryBytes == 0)
        GTEST_SKIP() << "no memory limit in a sanitizer build";
    std::vector<std::pair<size_t, size_t>> heard;
    WorkerRun run;
    run.limits = c.limits;
    run.progress = [&](size_t done, size_t all) { heard.emplace_back(done, all); };
    run.stopped = [](size_t job, const std::string& why) {
        return nlohmann::json{{"stopped", job}, {"why", why}};
    };
    std::vector<nlohmann::json> out = PlayInWorkers(
        4, 2,
        [&](size_t i) {
            if (i == 0) c.runaway();
            return nlohmann::json{{"played", i}};
        },
        run);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0]["stopped"], 0);
    EXPECT_EQ(out[0].value("why", "").rfind(c.reason, 0), 0u) << out[0].dump();
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(out[i], (nlohmann::json{{"played", i}})) << i;
    // Every job is heard of once, counted up to all of them.
    ASSERT_EQ(heard.size(), 4u);
    for (size_t k = 0; k < heard.size(); ++k) EXPECT_EQ(heard[k], std::make_pair(k + 1, size_t{4}));
}

WorkerLimits CpuLimit() {
    WorkerLimits l;
    l.cpuSeconds = 1;
    return l;
}

WorkerLimits MemoryLimit() {
    WorkerLimits l = TrialLimits();
    l.cpuSeconds = 0;
    l.memoryBytes = size_t{64} << 20;
    return l;
}

void Spin() {
    for (volatile bool forever = true; forever;) {
    }
}

void Grow() {
    std::vector<std::unique_ptr<char[]>> held;
    for (;;) {
        held.emplace_back(new char[size_t{16} << 20]);
        std::memset(held.back().get(), 1, size_t{16} << 20);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, WorkerLimit,
    ::testing::Values(RunawayCase{"ProcessorTime", CpuLimit(), Spin, "the trial ran out of time"},
                      RunawayCase{"Memory", MemoryLimit(), Grow, "the trial ran out of memory"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
