#pragma once
// Template support for the physics components: their registration with the TypeRegistry and the
// codec of their shared material field.
#include "engine/content/FieldCodec.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

/// Registers Body2D, the colliders, HingeJoint and SurfaceEffector with their fields (named as
/// their properties), and the BodyType names. Idempotent.
void RegisterPhysicsTypes();

/// {"name", "friction", "bounciness"} or null; materials with the same name share one instance.
template <>
struct FieldCodec<PhysicsMaterialRef> {
    static void Read(const nlohmann::json& j, PhysicsMaterialRef& out, FieldContext& ctx);
};

}  // namespace engine
