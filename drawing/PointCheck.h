#pragma once
#include "engine/core/Component.h"
#include "engine/physics/Body2D.h"

/// The marker that chases the finger while a line is drawn.
class PointCheck : public engine::Behaviour {
public:
    engine::Ref<engine::Body2D> rb;
    /// Takes the 2D body on the marker's own object.
    void Awake() override;
};
