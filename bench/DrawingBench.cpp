// The cost of one physics step with a drawn line of N points lying in a tight, self-crossing
// scribble: every segment's proxy overlaps most others, so the broad phase does work for each
// pair even though pieces of one body never collide. This is what the cap on a stroke's points
// (DrawController::kMaxLinePoints) keeps cheap.
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "drawing/DrawController.h"
#include "engine/core/Scene.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/EdgeCollider.h"

namespace {

// The first second after the finger lifts: the line falls onto the ground and settles.
constexpr int kSteps = 50;

void ScribbleStep(benchmark::State& state) {
    using namespace engine;
    const int points = static_cast<int>(state.range(0));
    // Back and forth across a 4 x 4 square, each point 0.1 to 1 unit from the last.
    std::vector<Vec2> scribble;
    for (int i = 0; i < points; ++i) {
        float t = static_cast<float>(i);
        scribble.push_back({2 * std::sin(0.37f * t), 2 * std::cos(0.53f * t)});
    }
    for (auto _ : state) {
        auto scene = std::make_unique<Scene>(false);
        SceneObject* ground = scene->CreateObject("Ground");
        ground->transform().setLocalPosition({0, -3, 0});
        ground->AddComponent<BoxCollider>()->setSize({40, 1});
        SceneObject* line = scene->CreateObject("Line");
        auto* body = line->AddComponent<Body2D>();
        body->setBodyType(BodyType::Static);
        auto* edge = line->AddComponent<EdgeCollider>();
        edge->setEdgeRadius(0.06f);
        edge->setPoints(scribble);
        body->setBodyType(BodyType::Dynamic);
        // Only the steps count: building the line is drawing's cost, not this one.
        auto start = std::chrono::steady_clock::now();
        for (int s = 0; s < kSteps; ++s) scene->FixedStepOnce();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}

}  // namespace

BENCHMARK(ScribbleStep)
    ->Name("Drawing/ScribbleStep")
    ->Arg(100)
    ->Arg(DrawController::kMaxLinePoints)
    ->Arg(2000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
