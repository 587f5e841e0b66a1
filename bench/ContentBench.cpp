// How long the game takes to build what it shows: the whole scene from scene.json, and a level
// template instantiated under the level manager as the spawn step does it.
#include <benchmark/benchmark.h>

#include "app/GameSession.h"
#include "engine/content/Template.h"
#include "engine/core/Scene.h"

namespace {

void OpenSession(benchmark::State& state) {
    SessionOptions options;
    options.quietLog = true;
    for (auto _ : state) {
        GameSession session(options);
        benchmark::DoNotOptimize(session.ok());
    }
}

void InstantiateLevel(benchmark::State& state) {
    SessionOptions options;
    options.quietLog = true;
    GameSession session(options);
    char name[32];
    std::snprintf(name, sizeof name, "levels/%03d.json", static_cast<int>(state.range(0)));
    engine::TemplateRef t = engine::Templates::Load(name);
    for (auto _ : state) {
        engine::SceneObject* root = engine::Templates::Instantiate(session.scene(), t, nullptr);
        state.PauseTiming();
        session.scene().DestroyImmediate(root);
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(OpenSession)->Name("Content/OpenSession")->Unit(benchmark::kMillisecond);
BENCHMARK(InstantiateLevel)
    ->Name("Content/InstantiateLevel")
    ->Arg(1)
    ->Arg(9)
    ->Unit(benchmark::kMicrosecond);

namespace {
// The scene with every level template loaded and checked, from nothing cached.
void OpenSessionCold(benchmark::State& state) {
    SessionOptions options;
    options.quietLog = true;
    for (auto _ : state) {
        engine::Templates::ClearCache();
        GameSession session(options);
        benchmark::DoNotOptimize(session.ok());
    }
}
}  // namespace
BENCHMARK(OpenSessionCold)->Name("Content/OpenSessionCold")->Unit(benchmark::kMillisecond);
