#pragma once
// The local calendar date, with a fixed date for tests and scripts.
#include <optional>

namespace engine {

struct Date {
    int day;    // 1-31
    int month;  // 1-12
    int year;   // e.g. 2025
    bool operator==(const Date&) const = default;
};

class Clock {
public:
    /// Today in the local time zone, or the date set for testing.
    static Date Today();
    /// Fixes what Today() answers; std::nullopt goes back to the real date.
    static void SetTodayForTesting(std::optional<Date> date);
};

}  // namespace engine
