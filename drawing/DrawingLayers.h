#pragma once
// The layers the drawing rules know, numbered and named once. Templates and
// content/settings.json refer to them by these names.
#include "engine/core/LayerNames.h"

/// The marker that chases the finger; it touches nothing but what the settings let it.
inline constexpr int kDrawMarkerLayer = 8;
/// Areas where drawing is forbidden (usually triggers marked on the ground).
inline constexpr int kNoDrawZoneLayer = 10;
/// Bodies on which drawing is forbidden.
inline constexpr int kNoDrawBodyLayer = 11;

/// Gives the drawing layers their names for templates and settings.
inline void DefineDrawingLayerNames() {
    engine::LayerNames::Define("DrawMarker", kDrawMarkerLayer);
    engine::LayerNames::Define("NoDrawZone", kNoDrawZoneLayer);
    engine::LayerNames::Define("NoDrawBody", kNoDrawBodyLayer);
}
