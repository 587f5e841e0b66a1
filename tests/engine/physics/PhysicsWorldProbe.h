#pragma once
// Reaches into a physics world's steps for benchmarks and tests; the game has no use for it.
#include <functional>
#include <utility>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

class PhysicsWorldProbe {
public:
    /// Called in every fixed step just before Box2D steps, once poses set by code, forces and
    /// MovePosition velocities are in the b2World (empty: no call). For tools that mirror the
    /// world as stepped.
    static void SetBeforeBox2DStep(PhysicsWorld& world, std::function<void(float dt)> hook) {
        world.beforeBox2DStep_ = std::move(hook);
    }
};

}  // namespace engine
