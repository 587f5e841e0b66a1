#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// Something drawn in the UI. A raycast target takes the presses that begin on it, so they
/// never reach the play area.
class Graphic : public Behaviour {
public:
    Color color = Color::White();
    bool raycastTarget = false;
};

}  // namespace engine
