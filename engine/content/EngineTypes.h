#pragma once

namespace engine {
/// Registers the physics component types and their template fields. Idempotent.
void RegisterPhysicsTypes();
/// Registers the skeletal animation component and its template fields. Idempotent.
void RegisterSkeletalTypes();
}  // namespace engine
