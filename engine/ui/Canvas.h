#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// Root of a UI tree, laid out for the reference screen and scaled to fit the window.
class Canvas : public Behaviour {
public:
    Vec2 referenceResolution{1080, 1920};
    int sortingOrder = 0;
    /// Window pixels per reference pixel for the current screen size.
    float ScaleFactor() const;
};

}  // namespace engine
