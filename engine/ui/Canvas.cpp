/*
 * Fits a reference screen into the window with one scale for both axes, centres the result, and
 * lists the enabled canvases from bottom to top.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Scene.h"

namespace engine {

float Canvas::FitScale(Vec2 reference, float width, float height) {
    if (reference.x <= 0 || reference.y <= 0 || width <= 0 || height <= 0) return 0;
    return std::min(width / reference.x, height / reference.y);
}

float Canvas::ScaleFactor() const {
    const Input& in = scene().input();
    return FitScale(referenceResolution, static_cast<float>(in.screenWidth),
                    static_cast<float>(in.screenHeight));
}

Rect Canvas::ScreenRect() const {
    const Input& in = scene().input();
    float s = ScaleFactor();
    float w = referenceResolution.x * s, h = referenceResolution.y * s;
    // A 1920 x 1080 window with a 1080 x 1920 reference gives scale 0.5625 and width 607.5,
    // leaving 656.25 on each side.
    return {(static_cast<float>(in.screenWidth) - w) / 2,
            (static_cast<float>(in.screenHeight) - h) / 2, w, h};
}

std::vector<Canvas*> Canvas::InDrawOrder(const Scene& scene) {
    std::vector<Canvas*> out;
    for (Canvas* c : scene.FindObjectsOfType<Canvas>())
        if (c->enabled()) out.push_back(c);
    // Stable, so canvases of equal order keep the order they were found in.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

}  // namespace engine
