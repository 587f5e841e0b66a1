#pragma once
// A projectile that can be fired: it floats until Fire gives it a push and its weight.
#include "engine/core/Scene.h"
#include "engine/physics/Body2D.h"

class Bullets : public engine::Behaviour {
public:
    /// Multiplies Fire's argument into the force of its one-step push.
    static constexpr float kFireForceScale = 30000;

    /// The body on the same object, taken before the first frame.
    engine::Ref<engine::Body2D> rb;

    void Start() override;
    /// Pushes the body by force × kFireForceScale for one physics step and gives it full gravity.
    void Fire(engine::Vec2 force);
};
