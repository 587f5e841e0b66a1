#pragma once

/// Registers DrawController, PointCheck and CameraController for templates, and names the
/// drawing layers. Idempotent.
void RegisterDrawingTypes();
