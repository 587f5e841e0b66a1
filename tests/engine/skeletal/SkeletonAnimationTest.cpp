/*
 * Runs the skeleton component inside a scene and checks how it sets itself up, follows the frame
 * time and places its pictures. Waking the object initialises the component from its data,
 * animation and skin names; scene frames then advance its state, and CollectQuads turns the
 * resulting pose into sprites with transforms and colours. A component without data has no state
 * and has to stay harmless.
 */
#include "engine/core/Scene.h"
#include "engine/skeletal/SkeletonAnimation.h"
#include "tests/engine/skeletal/SkeletalTestSupport.h"

using namespace engine;

namespace {

struct SkeletonAnimationTest : ::testing::Test {
    Scene scene;
    SkeletonDataAsset data = engine::testing::Arm();
    SkeletonAnimation* Make(bool withData) {
        SceneObject* o = scene.CreateObject("arm");
        // The object is inactive while the component is added, so that Awake doesn't run before
        // the data and the animation name are set.
        o->SetActive(false);
        auto* s = o->AddComponent<SkeletonAnimation>();
        if (withData) s->skeletonDataAsset = data;
        s->animationName = "wave";
        o->SetActive(true);  // Awake
        return s;
    }
};

TEST_F(SkeletonAnimationTest, InitialisesOnAwakeOnlyOnceUnlessOverwritten) {
    SkeletonAnimation* s = Make(true);
    ASSERT_TRUE(s->valid());
    AnimationState* first = s->animationState();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetCurrent(0)->animationName(), "wave");
    int heard = 0;
    first->AddStartListener([&](TrackEntry&) { ++heard; });
    // Without overwriting, a component that is already valid keeps its state, and with it the
    // listeners and the animation playing.
    s->Initialize(false);
    EXPECT_EQ(s->animationState(), first);

    s->animationName.clear();
    s->initialSkinName = "gold";
    // Replaces the state, so the pointer in first must not be used from here on; it has to be
    // asked for again. With no animation name set, the new state starts with an empty track.
    s->Initialize(true);
    // A fresh state (the allocator may reuse the old address, so compare what it holds).
    ASSERT_TRUE(s->animationState());
    EXPECT_EQ(s->animationState()->listenerCount(), 0u);  // listeners stay with the old state
    EXPECT_EQ(s->animationState()->GetCurrent(0), nullptr);
    EXPECT_EQ(s->skeleton()->skin()->name, "gold");
    s->animationState()->SetAnimation(0, "rest", true);
    // The listener was added after "wave" had started and went away with the old state, so it has
    // heard neither start.
    EXPECT_EQ(heard, 0);

    SkeletonAnimation* empty = Make(false);
    EXPECT_FALSE(empty->valid());
    EXPECT_EQ(empty->animationState(), nullptr);
    std::vector<CompositeGraphic::Quad> quads;
    empty->CollectQuads(quads);
    scene.Frame(0.1);  // nothing to play, nothing fails
    EXPECT_TRUE(quads.empty());
    empty->skeletonDataAsset = data;
    // Even without overwriting this sets the component up, because there was nothing valid to
    // keep.
    empty->Initialize(false);
    EXPECT_TRUE(empty->valid());
}

TEST_F(SkeletonAnimationTest, PlaysWithTheFrameTimeAndPlacesItsAttachments) {
    SkeletonAnimation* s = Make(true);
    s->scale = 2;
    s->timeScale = 0.5f;
    // Four frames of 0.25 s at the component's time scale of 0.5 make 0.5 s, where the wave stands
    // at 90 + 20 = 110.
    for (int i = 0; i < 4; ++i) scene.Frame(0.25);  // half a second into the wave
    EXPECT_NEAR(s->animationState()->GetCurrent(0)->trackTime(), 0.5f, 1e-5);
    EXPECT_NEAR(s->skeleton()->FindBone("upper")->pose.rotation, 110, 1e-3);

    scene.time().timeScale = 0;
    s->useUnscaledTime = true;
    // The scene's clock stands still, but unscaled time runs on. The component's own scale still
    // applies, so another 0.5 s is added.
    for (int i = 0; i < 4; ++i) scene.Frame(0.25);
    EXPECT_NEAR(s->animationState()->GetCurrent(0)->trackTime(), 1.0f, 1e-5);

    std::vector<CompositeGraphic::Quad> quads;
    s->color = {1, 1, 1, 0.5f};
    s->CollectQuads(quads);
    ASSERT_EQ(quads.size(), 2u);  // both slots, in draw order
    // The upper bone at 130 degrees; its attachment 10 along it, doubled by the scale.
    float r = 130 * kDeg2Rad;
    // The bone starts at x = 10. With cos 130° about -0.643 this is 2 * (10 - 6.43), about 7.14,
    // so the scale doubles the bone's offset along with the attachment's.
    EXPECT_NEAR(quads[0].place.tx, 2 * (10 + 10 * std::cos(r)), 1e-3);
    EXPECT_NEAR(quads[0].place.ty, 2 * (10 * std::sin(r)), 1e-3);
    EXPECT_NEAR(std::hypot(quads[0].place.a, quads[0].place.b), 40, 1e-3);  // width 20 x 2
    EXPECT_EQ(quads[0].sprite->resource, "sprites/red");
    EXPECT_NEAR(quads[1].color.a, 0.5f * 128 / 255.0f, 1e-4);  // component x slot alpha

    s->flipX = true;
    // A frame of no length leaves the track at 1.0 s, so the angle r still holds and only the sign
    // of x may change, to about -7.14.
    scene.Frame(0);
    quads.clear();
    s->CollectQuads(quads);
    EXPECT_NEAR(quads[0].place.tx, -2 * (10 + 10 * std::cos(r)), 1e-3);
}

}  // namespace
