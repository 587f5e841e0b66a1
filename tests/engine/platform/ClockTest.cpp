#include <cstdio>
#include <ctime>

#include <gtest/gtest.h>

#include "engine/platform/Clock.h"

using namespace engine;

namespace {

// The local date as the C library prints it, independent of how Clock reads struct tm.
Date PrintedToday() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%d %m %Y", &local);
    Date d{};
    std::sscanf(text, "%d %d %d", &d.day, &d.month, &d.year);
    return d;
}

TEST(ClockTest, AnswersTheLocalDateUnlessOneIsFixed) {
    Clock::SetTodayForTesting(Date{29, 2, 2024});
    EXPECT_EQ(Clock::Today(), (Date{29, 2, 2024}));

    Clock::SetTodayForTesting(std::nullopt);
    Date before = PrintedToday();
    Date today = Clock::Today();
    Date after = PrintedToday();  // the day may turn in between
    EXPECT_TRUE(today == before || today == after)
        << today.day << "." << today.month << "." << today.year;
}

}  // namespace
