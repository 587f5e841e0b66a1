#pragma once

/// Registers the screens' component types (the panels, popups, buttons and the sound
/// controller) for templates. Idempotent.
void RegisterScreenTypes();
