/*
 * Plays a burst whose particles are computed afresh on each call instead of being stored. Play
 * restarts the clock, Update advances it and ends the burst, and Particles derives position, size
 * and colour from the elapsed time and a hash of seed and index.
 */
#include "engine/render/ParticleEffect.h"

#include "engine/core/Scene.h"

namespace engine {

namespace {
// A stateless hash so a particle's launch depends only on (seed, index), never on draw order.
float Unit(uint32_t seed, uint32_t index, uint32_t salt) {
    uint32_t x = seed * 0x9E3779B9u ^ (index + 1) * 0x85EBCA6Bu ^ salt * 0xC2B2AE35u;
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    // The top 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(x >> 8) / static_cast<float>(1u << 24);
}
}  // namespace

void ParticleEffect::Play() {
    playing_ = true;
    elapsed_ = 0;
}

void ParticleEffect::Update() {
    if (!playing_) return;
    elapsed_ += scene().time().deltaTime;
    if (elapsed_ >= duration) playing_ = false;
}

std::vector<ParticleEffect::Particle> ParticleEffect::Particles() const {
    std::vector<Particle> out;
    if (!playing_ || count <= 0) return out;
    float t = elapsed_;
    float life = duration > 0 ? std::clamp(t / duration, 0.0f, 1.0f) : 1.0f;
    Vec2 origin = transform().position().xy();
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto idx = static_cast<uint32_t>(i);
        float angle = Unit(seed, idx, 1) * 2 * kPi;
        float launch = speed * (0.5f + 0.5f * Unit(seed, idx, 2));
        float grain = 0.6f + 0.4f * Unit(seed, idx, 3);
        Vec2 dir{std::cos(angle), std::sin(angle)};
        Particle p;
        // With launch 8, gravity 10 and t = 0.5, a particle is 4 units out along dir and 1.25
        // units lower.
        p.position = origin + dir * (launch * t) - Vec2{0, 0.5f * gravity * t * t};
        p.size = size * grain * (1 - 0.5f * life);
        p.color = Color::Lerp(startColor, endColor, life);
        out.push_back(p);
    }
    return out;
}

}  // namespace engine
