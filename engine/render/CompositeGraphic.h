#pragma once
// A component drawn as sprite quads that it works out itself each frame (a skeleton's
// attachments), so that the renderer need not know what makes them.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

/// Where it is drawn depends on its object: on an object with a RectTransform, in the UI, after
/// the object's Images and Labels, with local units of reference pixels from the rectangle's
/// pivot; elsewhere in the world, among the sprites by sortingOrder, with local units of the
/// object's own space (its position, rotation and scale apply).
class CompositeGraphic : public Behaviour {
public:
    struct Quad {
        Sprite sprite;
        /// Maps the sprite's square, (-0.5, -0.5) to (0.5, 0.5) with y up, into local units.
        Affine2 place;
        Color color = Color::White();
    };

    Color color = Color::White();
    int sortingOrder = 0;  // world only

    /// Appends the quads to draw, back to front.
    virtual void CollectQuads(std::vector<Quad>& out) const = 0;
};

}  // namespace engine
