#pragma once

/// Registers DrawController, PointCheck and CameraController for templates. Idempotent.
void RegisterDrawingTypes();
