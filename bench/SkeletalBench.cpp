// One frame of the home screen's character: the animation state advanced and applied, the
// world transforms worked out and the quads collected, as the renderer asks for them.
#include <benchmark/benchmark.h>

#include "engine/core/Scene.h"
#include "engine/skeletal/SkeletalRegistration.h"
#include "engine/skeletal/SkeletonAnimation.h"

namespace {

void HeroFrame(benchmark::State& state) {
    std::string error;
    engine::SkeletonDataAsset data = engine::LoadSkeletonData("skeletons/hero", &error);
    if (!data) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::Scene scene(false);
    auto* hero = scene.CreateObject("hero")->AddComponent<engine::SkeletonAnimation>();
    hero->skeletonDataAsset = data;
    hero->defaultMix = 0.15f;
    hero->Initialize(true);
    hero->animationState()->SetAnimation(0, state.range(0) ? "cheer" : "idle", true);
    std::vector<engine::CompositeGraphic::Quad> quads;
    for (auto _ : state) {
        engine::AnimationState& s = *hero->animationState();
        s.Update(1.0f / 60);
        s.Apply(*hero->skeleton());
        hero->skeleton()->UpdateWorldTransform();
        quads.clear();
        hero->CollectQuads(quads);
        benchmark::DoNotOptimize(quads.data());
    }
}
BENCHMARK(HeroFrame)->ArgName("cheer")->Arg(0)->Arg(1);

}  // namespace
