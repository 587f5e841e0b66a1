#pragma once
// A count of changes of one kind across every scene of the process (any thread), so that a
// per-step check can tell cheaply whether anything of that kind changed since it last looked.
#include <atomic>
#include <cstdint>

namespace engine {

class ChangeCount {
public:
    void Note() { count_.fetch_add(1, std::memory_order_relaxed); }
    uint64_t value() const { return count_.load(std::memory_order_relaxed); }

private:
    std::atomic<uint64_t> count_{0};
};

}  // namespace engine
