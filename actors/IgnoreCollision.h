#pragma once
// Two colliders of a template that pass through each other.
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"

namespace engine {
class TypeRegistry;
}  // namespace engine

class IgnoreCollision : public engine::Behaviour {
public:
    /// Registers the fields that templates may set on this file's types, with their ranges
    /// and enumeration names.
    static void BindFields(engine::TypeRegistry& r);

    engine::Ref<engine::Collider> col1;
    engine::Ref<engine::Collider> col2;

    void Start() override;
};
