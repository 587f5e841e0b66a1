#pragma once

/// Registers the level actors' component types and template fields, with their enumerations.
/// Idempotent.
void RegisterActorTypes();
