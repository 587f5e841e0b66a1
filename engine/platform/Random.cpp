#include "engine/platform/Random.h"

#include <algorithm>

namespace engine {

Random::Random() {
    std::random_device device;
    engine_.seed((static_cast<uint64_t>(device()) << 32) | device());
}

Random::Random(uint64_t seed) : engine_(seed) {}

Random& Random::Default() {
    static Random instance;
    return instance;
}

void Random::Seed(uint64_t seed) { engine_.seed(seed); }

float Random::Value() {
    // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 (not 2^24) makes 1 reachable.
    constexpr uint32_t kMax = (1u << 24) - 1;
    return static_cast<float>(static_cast<uint32_t>(engine_() >> 40)) / static_cast<float>(kMax);
}

float Random::Range(float minInclusive, float maxInclusive) {
    float t = Value();
    float v = minInclusive + (maxInclusive - minInclusive) * t;
    // Rounding may step just past a bound.
    return std::clamp(v, std::min(minInclusive, maxInclusive),
                      std::max(minInclusive, maxInclusive));
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejecting the lowest (2^64 mod span) outputs leaves a multiple of span, so x % span is even.
    const uint64_t threshold = (0 - span) % span;
    uint64_t x;
    do {
        x = engine_();
    } while (x < threshold);
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(x % span));
}

}  // namespace engine
