#pragma once
// Seedable random numbers that come out the same with every standard library: the generator is
// std::mt19937_64 (defined to the bit by the C++ standard) and the mapping to ranges is our own,
// since the std distributions differ between implementations.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    /// Seeded from the system's entropy source; call Seed for a repeatable run.
    Random();
    explicit Random(uint64_t seed);

    /// The process-wide generator (--seed sets it). Not thread-safe: main thread only.
    static Random& Default();

    void Seed(uint64_t seed);
    /// A value in [minInclusive, maxInclusive], both ends included; order of the bounds is free.
    float Range(float minInclusive, float maxInclusive);
    /// A value in [minInclusive, maxExclusive), without bias; minInclusive when max <= min.
    int Range(int minInclusive, int maxExclusive);
    /// A value in [0, 1], both ends included, with 24 bits of resolution.
    float Value();

private:
    std::mt19937_64 engine_;
};

}  // namespace engine
