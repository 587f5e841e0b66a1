// A trial of a proof plays within a budget of processor time and memory: a level that spends
// it fails with the reason instead of holding the checker (or `import`) for minutes, and the
// worker that played it plays no more of that level's trials.
#include <string>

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

}  // namespace
