#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

/// A burst of particles that plays from its start each time its object becomes active and
/// lasts `duration` seconds. Deterministic for a given seed.
class ParticleEffect : public Behaviour {
public:
    /// The most particles one burst may have: a frame draws them all.
    static constexpr int kMaxCount = 1000;

    float duration = 1;  // seconds
    int count = 16;      // 0 to kMaxCount
    float speed = 8;     // world units per second at launch
    float size = 0.8f;   // world units
    float gravity = 0;   // world units per second squared, downwards
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0};
    Sprite sprite;
    int sortingOrder = 20;
    uint32_t seed = 1;

    void Play();
    bool isPlaying() const { return playing_; }
    /// Seconds since the burst began.
    float elapsed() const { return elapsed_; }

    struct Particle {
        Vec2 position;   // world units
        float size = 0;  // world units across
        Color color;
    };
    /// The particles as they are now, around the object's current position; the same seed and
    /// elapsed time give the same particles. Empty when not playing.
    std::vector<Particle> Particles() const;

    void OnEnable() override { Play(); }
    void Update() override;

private:
    bool playing_ = false;
    float elapsed_ = 0;
};

}  // namespace engine
