/*
 * Checks the random generator three ways: a fixed seed gives a fixed sequence, integers stay below
 * an exclusive upper bound, and floats stay within a closed range. The range tests use fixed seeds
 * too, so a run draws the same numbers every time.
 */
#include <algorithm>
#include <climits>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/Random.h"

using namespace engine;

namespace {

TEST(RandomTest, SeedGivesTheSameNumbersEverywhere) {
    // Pinned: replays and seeded runs depend on these, on every standard library.
    Random r(42);
    std::vector<int> ints;
    for (int i = 0; i < 5; ++i) ints.push_back(r.Range(0, 1000));
    EXPECT_EQ(ints, (std::vector<int>{406, 824, 450, 662, 381}));
    // The argument type selects the float version, which draws on from the same sequence;
    // reordering these calls would change the expected values.
    EXPECT_FLOAT_EQ(r.Range(-1.0f, 1.0f), -0.811863422f);
    EXPECT_FLOAT_EQ(r.Range(-1.0f, 1.0f), 0.149140716f);

    Random& d = Random::Default();
    d.Seed(42);
    EXPECT_EQ(d.Range(0, 1000), 406);
    d.Seed(42);
    EXPECT_EQ(d.Range(0, 1000), 406);
}

TEST(RandomTest, IntegersStayBelowTheExclusiveBound) {
    struct Case {
        int min, max;
        bool coverAll;  // small enough to expect every value in the draws
    };
    // From INT_MIN to INT_MAX the width is 4294967295, which does not fit in an int.
    const Case cases[] = {
        {0, 3, true}, {-2, 2, true}, {5, 6, true}, {INT_MIN, INT_MAX, false}, {-10, INT_MAX, false},
    };
    Random r(7);
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            int v = r.Range(c.min, c.max);
            ASSERT_GE(v, c.min) << c.min << ".." << c.max;
            ASSERT_LT(v, c.max) << c.min << ".." << c.max;
            seen.insert(v);
        }
        if (c.coverAll) {
            // For -2 to 2 the draws must show exactly four values: -2, -1, 0 and 1.
            EXPECT_EQ(seen.size(), static_cast<size_t>(c.max - c.min));
        }
    }
    // An empty or reversed integer range gives back its first argument.
    for (auto [min, max] : {std::pair{3, 3}, {5, 1}, {INT_MAX, INT_MIN}})
        EXPECT_EQ(r.Range(min, max), min);
}

TEST(RandomTest, FloatsStayInsideTheClosedRange) {
    Random r(7);
    EXPECT_EQ(r.Range(2.5f, 2.5f), 2.5f);
    for (auto [a, b] : {std::pair{-1.0f, 1.0f}, {1.0f, -1.0f}, {0.1f, 0.2f}}) {
        // Each extreme starts at the opposite end, so the draws alone must move it.
        float lo = std::min(a, b), hi = std::max(a, b), least = hi, most = lo;
        for (int i = 0; i < 5000; ++i) {
            float v = r.Range(a, b);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            least = std::min(least, v), most = std::max(most, v);
        }
        // Spread over the whole range, whichever way round the bounds come.
        EXPECT_LT(least, lo + (hi - lo) * 0.01f);
        // For -1 to 1 the largest draw must exceed 0.98.
        EXPECT_GT(most, hi - (hi - lo) * 0.01f);
    }
}

}  // namespace
