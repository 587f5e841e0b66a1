/*
 * Plays a one-second, two-key state on an object and checks the pose and colour at chosen times.
 * Make builds the object inactive, so a test can finish setting it up before SetActive(true)
 * starts the default state, if there is one. Scene::Frame then moves the animation on. Rotation is
 * added to the angle the object had before, while scale and colour are taken from the keys.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {

Animator::State Pulse(bool loop) {
    Animator::State s;
    s.name = "pulse";
    s.loop = loop;
    // Each key is time, scale, rotation in degrees and colour. A quarter of the way through, that
    // gives scale (1.25, 1.5), 22.5 degrees and green 0.75.
    s.keys = {{0, {1, 1}, 0, Color::White()}, {1, {2, 3}, 90, {1, 0, 0, 1}}};
    return s;
}

struct AnimatorTest : ::testing::Test {
    Scene scene;
    SceneObject* obj = nullptr;
    Animator* Make(bool loop, const char* defaultState = "") {
        obj = scene.CreateObject("o");
        obj->SetActive(false);
        auto* a = obj->AddComponent<Animator>();
        a->states = {Pulse(loop)};
        a->defaultState = defaultState;
        return a;
    }
};

TEST_F(AnimatorTest, DefaultStatePlaysOnActivationAndLoops) {
    Animator* a = Make(true, "pulse");
    auto* sprite = obj->AddComponent<SpriteRenderer>();
    obj->transform().setLocalRotationDegrees(10);
    obj->SetActive(true);
    EXPECT_EQ(a->currentState(), "pulse");
    scene.Frame(0.25);
    EXPECT_NEAR(a->stateTime(), 0.25f, 1e-5);
    EXPECT_NEAR(obj->transform().localScale().x, 1.25f, 1e-5);
    EXPECT_NEAR(obj->transform().localScale().y, 1.5f, 1e-5);
    EXPECT_NEAR(obj->transform().localRotationDegrees(), 10 + 22.5f, 1e-4);
    EXPECT_NEAR(sprite->color.g, 0.75f, 1e-5);
    scene.Frame(1.0 / 3.0);
    scene.Frame(1.0 / 3.0);
    scene.Frame(1.0 / 3.0);  // 1.25 s: a quarter into the second round
    EXPECT_TRUE(a->isPlaying());
    // 0.25 + 3 * 1/3 = 1.25 s in all, and the state time wraps at the last key's 1 s.
    EXPECT_NEAR(a->stateTime(), 0.25f, 1e-4);
    EXPECT_NEAR(obj->transform().localScale().x, 1.25f, 1e-4);
}

TEST_F(AnimatorTest, OnceHoldsTheLastKeyAndReplayingDoesNotDrift) {
    Animator* a = Make(false);
    obj->SetActive(true);
    EXPECT_FALSE(a->isPlaying());  // no default state
    obj->transform().setLocalRotationDegrees(5);
    a->Play("pulse");
    scene.Frame(0.3);
    scene.Frame(0.3);
    scene.Frame(0.3);
    // Four frames make 1.2 s, past the last key at 1 s, so the state stops and holds that key: 5 +
    // 90 = 95 degrees.
    scene.Frame(0.3);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(obj->transform().localScale(), (Vec2{2, 3}));
    EXPECT_NEAR(obj->transform().localRotationDegrees(), 95, 1e-4);
    a->Play("pulse");  // from the start, about the un-animated pose
    EXPECT_NEAR(obj->transform().localRotationDegrees(), 5, 1e-4);
    // An unknown name stops what was playing and clears the current state.
    a->Play("nope");
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(a->currentState(), "");
}

TEST_F(AnimatorTest, ColourKeysTintAUiImageAndStatesDriveOnlyTheirChannels) {
    Animator* a = Make(false);
    auto* image = obj->AddComponent<Image>();
    image->color = {0, 0, 1, 1};
    Animator::State s = Pulse(false);
    s.animatesColor = false;
    a->states.push_back(s);
    a->states.back().name = "grow";
    obj->SetActive(true);
    a->Play("grow");
    scene.Frame(0.25);
    scene.Frame(0.25);
    // Half a second in, the image is still blue because this state leaves colour alone, though the
    // scale has moved.
    EXPECT_EQ(image->color, (Color{0, 0, 1, 1}));
    EXPECT_NEAR(obj->transform().localScale().x, 1.5f, 1e-5);
    a->Play("pulse");
    scene.Frame(0.25);
    scene.Frame(0.25);
    // Halfway from white to red green is 0.5; the image's own blue had none, so the keys replaced
    // its colour.
    EXPECT_NEAR(image->color.g, 0.5f, 1e-5);
}

}  // namespace
