#pragma once
// Drives bodies that touch this object's colliders along the surface, through Box2D's contact
// tangent speed. Disabling the behaviour stops the drive.
#include "engine/core/Component.h"

namespace engine {

/// Drives bodies that touch this object's colliders along the surface at `speed`
/// (units per second; positive moves a body on the top surface along the object's right).
class SurfaceEffector : public Behaviour {
public:
    float speed = 0;
    /// Friction of the driven contact (how strongly bodies are carried).
    float forceScale = 1;

    void Awake() override;
    /// While it drives (enabled, speed not 0), keeps the bodies touching it awake.
    void FixedUpdate() override;
    void OnDestroy() override;
};

}  // namespace engine
