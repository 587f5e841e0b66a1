#include "engine/platform/Clock.h"

#include <ctime>
#include <mutex>

namespace engine {

namespace {
std::mutex g_mutex;
std::optional<Date> g_fixed;
}  // namespace

Date Clock::Today() {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_fixed) return *g_fixed;
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r only fails for times outside its range; the epoch date is a harmless answer.
    if (now == static_cast<std::time_t>(-1) || !localtime_r(&now, &local)) return {1, 1, 1970};
    return {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}

void Clock::SetTodayForTesting(std::optional<Date> date) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_fixed = date;
}

}  // namespace engine
