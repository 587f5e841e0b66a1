#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/ReferenceScreen.h"

namespace engine {

class Scene;

/// Root of a UI tree, laid out for the reference screen and scaled to fit the window.
///
/// The whole reference screen always fits: scale = min(width / reference width, height / reference
/// height), and the scaled reference rectangle is centred in the window, leaving bars on the two
/// sides (wider windows) or at top and bottom (taller ones). A Canvas on a child object starts a
/// separate layer with its own sorting order.
class Canvas : public Behaviour {
public:
    Vec2 referenceResolution{kReferenceWidth, kReferenceHeight};
    /// Higher orders are drawn later (on top) and take presses first.
    int sortingOrder = 0;
    /// Window pixels per reference pixel for the current screen size.
    float ScaleFactor() const;
    /// The reference screen in window pixels (origin bottom-left), centred in the window.
    Rect ScreenRect() const;

    /// The scale that fits `reference` into a window of the given pixel size; 0 when empty.
    static float FitScale(Vec2 reference, float width, float height);
    /// Active, enabled canvases, bottom first: by sorting order, then creation.
    static std::vector<Canvas*> InDrawOrder(const Scene& scene);
};

}  // namespace engine
