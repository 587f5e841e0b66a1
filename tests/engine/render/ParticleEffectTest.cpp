/*
 * Drives particle bursts with scene frames and checks their clock and their particles. A burst
 * begins when its object becomes active, advances by scaled time and ends once its duration of one
 * second has passed. Particles() gives the particles for the present moment, and effects with
 * equal settings, seed and elapsed time must agree.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/ParticleEffect.h"

using namespace engine;

namespace {

struct ParticleEffectTest : ::testing::Test {
    Scene scene;
    ParticleEffect* Make(uint32_t seed = 1) {
        auto* fx = scene.CreateObject("fx")->AddComponent<ParticleEffect>();
        fx->seed = seed;
        fx->duration = 1;
        fx->transform().setPosition({2, 3, 0});
        return fx;
    }
};

TEST_F(ParticleEffectTest, PlaysFromActivationInScaledTimeAndStopsAfterItsDuration) {
    ParticleEffect* fx = Make();
    EXPECT_TRUE(fx->isPlaying());
    scene.time().timeScale = 0.5f;
    scene.Frame(0.4);
    // 0.4 s at half speed counts as 0.2 s.
    EXPECT_NEAR(fx->elapsed(), 0.2f, 1e-5);
    scene.time().timeScale = 1;
    scene.Frame(0.3);
    scene.Frame(0.3);
    // 0.2 + 0.3 + 0.3 = 0.8 s, still short of 1; the next frame brings it to 1.1 and ends the
    // burst.
    EXPECT_TRUE(fx->isPlaying());
    scene.Frame(0.3);
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_TRUE(fx->Particles().empty());

    fx->gameObject().SetActive(false);
    fx->gameObject().SetActive(true);  // each activation is a new burst
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_EQ(fx->elapsed(), 0);
    scene.Frame(0.3);
    fx->Play();  // restarts
    EXPECT_EQ(fx->elapsed(), 0);
}

TEST_F(ParticleEffectTest, ParticlesDependOnlyOnSeedAndTime) {
    ParticleEffect* a = Make(7);
    ParticleEffect* b = Make(7);
    ParticleEffect* other = Make(8);
    for (ParticleEffect* fx : {a, b, other}) fx->speed = 4;
    auto start = a->Particles();
    ASSERT_EQ(start.size(), 16u);
    for (auto& p : start) EXPECT_EQ(p.position, (Vec2{2, 3}));  // a burst starts at the object

    scene.Frame(0.25);
    scene.Frame(0.25);
    auto pa = a->Particles(), pb = b->Particles(), po = other->Particles();
    bool differs = false;
    for (size_t i = 0; i < pa.size(); ++i) {
        EXPECT_EQ(pa[i].position, pb[i].position);
        // One particle in a different place is enough to show that the seed matters; some may
        // coincide.
        differs |= !(pa[i].position == po[i].position);
        float travelled = Vec2::Distance(pa[i].position, {2, 3});
        // After 0.5 s at speed 4 the distance lies between 4 * 0.5 * 0.5 = 1 and 4 * 0.5 = 2
        // units, with a small allowance for rounding.
        EXPECT_GE(travelled, 4 * 0.5f * 0.5f - 1e-4);  // launched at half to full speed
        EXPECT_LE(travelled, 4 * 0.5f + 1e-4);
        EXPECT_NEAR(pa[i].color.a, 0.5f, 1e-5);  // halfway from opaque to clear
    }
    EXPECT_TRUE(differs);
}

}  // namespace
