#pragma once
// How the game's camera frames a level: its half-height on the reference screen, centred on the
// origin. content/scene.json gives the camera the same size.
#include "engine/core/ReferenceScreen.h"

/// Half the visible height, in world units, on a screen of the reference shape.
inline constexpr float kCameraHalfHeight = 35.73f;
/// Reference pixels per world unit on such a screen.
inline constexpr float kReferencePixelsPerUnit =
    static_cast<float>(engine::kReferenceHeight) / (2 * kCameraHalfHeight);
