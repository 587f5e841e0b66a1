#pragma once
// Two colliders of a template that pass through each other.
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"

class IgnoreCollision : public engine::Behaviour {
public:
    engine::Ref<engine::Collider> col1;
    engine::Ref<engine::Collider> col2;

    void Start() override;
};
