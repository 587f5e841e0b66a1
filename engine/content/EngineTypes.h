#pragma once

namespace engine {
/// Registers the physics component types and their template fields. Idempotent.
void RegisterPhysicsTypes();
}  // namespace engine
