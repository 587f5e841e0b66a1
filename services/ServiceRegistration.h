#pragma once

/// Registers AdManager and FireBaseController for templates. Idempotent.
void RegisterServiceTypes();
