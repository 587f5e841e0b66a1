#pragma once
// One-shot timers in scaled or unscaled time, advanced once per frame by the scene.
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

using TimerId = uint64_t;

class TimerQueue {
public:
    /// Runs `fn` once after `delay` seconds. `target` groups timers for KillTarget (0: none);
    /// callers use an instanceId.
    TimerId Schedule(double delay, std::function<void()> fn, uint64_t target = 0,
                     bool unscaled = false, std::function<void()> onComplete = {});
    /// Drops a pending timer; with `complete` its callbacks run now first. Ended timers: no-op.
    void Kill(TimerId id, bool complete = false);
    /// Kills every pending timer filed under `target`.
    void KillTarget(uint64_t target, bool complete = false);
    bool IsPending(TimerId id) const;
    size_t PendingCount() const;
    /// Advances both clocks and fires what is due, earliest first (ties in scheduling order).
    void Advance(double scaledDt, double unscaledDt);
    double scaledNow() const { return scaledNow_; }
    double unscaledNow() const { return unscaledNow_; }

private:
    struct Timer {
        TimerId id;
        double due;
        bool unscaled;
        uint64_t target;
        std::function<void()> fn;
        std::function<void()> onComplete;
    };
    void Fire(Timer t);
    std::vector<Timer> timers_;
    // No pending timer is due before these (lower bounds: a killed timer may have set them).
    double earliestScaled_ = kNever, earliestUnscaled_ = kNever;
    static constexpr double kNever = 1e300;
    TimerId next_ = 1;
    double scaledNow_ = 0, unscaledNow_ = 0;
};

}  // namespace engine
