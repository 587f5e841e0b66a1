// The same 50-body scene (boxes and circles falling on a ground, 200 steps of 0.02 s) stepped
// through the engine (Scene, Body2D, colliders) and through Box2D alone, to show what the
// engine's syncing and event bookkeeping cost on top of the simulation.
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "engine/core/Scene.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/EdgeCollider.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

constexpr int kBodies = 50;
constexpr int kSteps = 200;
constexpr float kDt = 0.02f;

// Where body i starts: a staggered stack of 10 columns, boxes and circles alternating.
engine::Vec2 StartOf(int i) {
    float x = -4.5f + static_cast<float>(i % 10) + 0.25f * static_cast<float>((i / 10) % 2);
    float y = 1.0f + 1.2f * static_cast<float>(i / 10);
    return {x, y};
}

void EngineScene(benchmark::State& state) {
    using namespace engine;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>(false);
        auto* ground = scene->CreateObject("Ground");
        ground->transform().setLocalPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->setSize({30, 1});
        for (int i = 0; i < kBodies; ++i) {
            SceneObject* o = scene->CreateObject("Body");
            Vec2 p = StartOf(i);
            o->transform().setLocalPosition({p.x, p.y, 0});
            o->AddComponent<Body2D>();
            if (i % 2)
                o->AddComponent<CircleCollider>()->setRadius(0.4f);
            else
                o->AddComponent<BoxCollider>()->setSize({0.8f, 0.8f});
        }
        state.ResumeTiming();
        for (int s = 0; s < kSteps; ++s) scene->FixedStepOnce();
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}

void RawBox2D(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<b2World>(b2Vec2(0, -9.81f));
        b2BodyDef groundDef;
        groundDef.position.Set(0, -0.5f);
        b2PolygonShape groundShape;
        groundShape.SetAsBox(15, 0.5f);
        world->CreateBody(&groundDef)->CreateFixture(&groundShape, 0);
        for (int i = 0; i < kBodies; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            engine::Vec2 p = StartOf(i);
            def.position.Set(p.x, p.y);
            def.angularDamping = 0.05f;
            b2Body* body = world->CreateBody(&def);
            b2FixtureDef fd;
            b2PolygonShape box;
            b2CircleShape circle;
            if (i % 2) {
                circle.m_radius = 0.4f;
                fd.shape = &circle;
            } else {
                box.SetAsBox(0.4f, 0.4f);
                fd.shape = &box;
            }
            // Every engine body weighs 1 by default; so do these.
            fd.density = i % 2 ? 1 / (b2_pi * 0.4f * 0.4f) : 1 / (0.8f * 0.8f);
            fd.friction = 0.4f;
            body->CreateFixture(&fd);
        }
        state.ResumeTiming();
        for (int s = 0; s < kSteps; ++s) world->Step(kDt, 8, 3);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}

// A stroke drawn one point at a time onto a dynamic line body resting on the ground: the time
// per point should not grow with the stroke's length.
void DrawStroke(benchmark::State& state) {
    using namespace engine;
    const int points = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>(false);
        scene->CreateObject("Ground")->AddComponent<BoxCollider>()->setSize({1000, 1});
        SceneObject* line = scene->CreateObject("Line");
        line->transform().setLocalPosition({0, 1, 0});
        line->AddComponent<Body2D>()->setGravityScale(0);
        auto* edge = line->AddComponent<EdgeCollider>();
        edge->setEdgeRadius(0.05f);
        std::vector<Vec2> stroke;
        state.ResumeTiming();
        for (int i = 0; i < points; ++i) {
            stroke.push_back({0.05f * static_cast<float>(i), 0.1f * std::sin(0.3f * i)});
            edge->setPoints(stroke);
            scene->FixedStepOnce();
        }
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * points);
}

}  // namespace

BENCHMARK(DrawStroke)
    ->Name("Physics/DrawStrokePointByPoint")
    ->Arg(100)
    ->Arg(400)
    ->Arg(1600)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(EngineScene)->Name("Physics/EngineScene50Bodies200Steps")->Unit(benchmark::kMillisecond);
BENCHMARK(RawBox2D)->Name("Physics/RawBox2D50Bodies200Steps")->Unit(benchmark::kMillisecond);
