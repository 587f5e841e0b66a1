/*
 * Holds one-shot callbacks in an unsorted list and fires them as the scaled and unscaled clocks
 * pass their due times. Schedule turns a delay into a due time on one clock and lowers that
 * clock's bound, which lets Advance return early. A timer leaves the list before its callbacks
 * run, so they can change the list.
 */
#include "engine/core/Timers.h"

#include <algorithm>

namespace engine {

namespace {
// Frame times are sums of floats: accept a timer a hair early rather than a frame late.
constexpr double kEpsilon = 1e-6;
}  // namespace

TimerId TimerQueue::Schedule(double delay, std::function<void()> fn, uint64_t target, bool unscaled,
                             std::function<void()> onComplete) {
    TimerId id = next_++;
    double now = unscaled ? unscaledNow_ : scaledNow_;
    // A negative delay counts as zero. A timer added by a callback with no delay is already due
    // and fires within the same Advance.
    double due = now + std::max(0.0, delay);
    double& earliest = unscaled ? earliestUnscaled_ : earliestScaled_;
    earliest = std::min(earliest, due);
    timers_.push_back({id, due, unscaled, target, std::move(fn), std::move(onComplete)});
    return id;
}

void TimerQueue::Fire(Timer t) {
    if (t.fn) t.fn();
    if (t.onComplete) t.onComplete();
}

void TimerQueue::Kill(TimerId id, bool complete) {
    auto it =
        std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == id; });
    if (it == timers_.end()) return;
    Timer t = std::move(*it);
    timers_.erase(it);
    if (complete) Fire(std::move(t));
}

void TimerQueue::KillTarget(uint64_t target, bool complete) {
    // Collected first and fired after the loop: a callback that schedules or kills would
    // invalidate the iterator.
    std::vector<Timer> killed;
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->target == target) {
            killed.push_back(std::move(*it));
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
    if (complete)
        for (auto& t : killed) Fire(std::move(t));
}

bool TimerQueue::IsPending(TimerId id) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == id; });
}

size_t TimerQueue::PendingCount() const { return timers_.size(); }

void TimerQueue::Advance(double scaledDt, double unscaledDt) {
    scaledNow_ += scaledDt;
    unscaledNow_ += unscaledDt;
    // Most frames nothing is due: the list is looked through only when something may be.
    if (earliestScaled_ > scaledNow_ + kEpsilon && earliestUnscaled_ > unscaledNow_ + kEpsilon)
        return;
    // Callbacks may schedule or kill timers: pick the earliest due one each time round.
    for (;;) {
        auto best = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            double now = it->unscaled ? unscaledNow_ : scaledNow_;
            if (it->due > now + kEpsilon) continue;
            // Of two timers due at 2.0 with ids 5 and 7, 5 goes first, since ids rise in
            // scheduling order.
            if (best == timers_.end() || it->due < best->due ||
                (it->due == best->due && it->id < best->id))
                best = it;
        }
        if (best == timers_.end()) break;
        Timer t = std::move(*best);
        timers_.erase(best);
        Fire(std::move(t));
    }
    // Rebuilt from the timers left, which also lifts bounds that fired or killed timers had kept
    // low.
    earliestScaled_ = earliestUnscaled_ = kNever;
    for (const Timer& t : timers_) {
        double& earliest = t.unscaled ? earliestUnscaled_ : earliestScaled_;
        earliest = std::min(earliest, t.due);
    }
}

}  // namespace engine
