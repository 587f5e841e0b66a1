/*
 * Chooses the camera a scene is seen through and converts between screen pixels and world units.
 * Both conversions and worldWidth start from pixelRect, which reads the screen size from the
 * scene's input at each call, so changing that size changes their results at once. The middle of
 * that rectangle corresponds to the camera's position.
 */
#include "engine/render/Camera.h"

#include "engine/core/Scene.h"
#include "engine/core/Tags.h"

namespace engine {

Camera* Camera::main() { return Scene::HasCurrent() ? main(Scene::Current()) : nullptr; }

Camera* Camera::main(const Scene& scene) {
    Camera* first = nullptr;
    for (Camera* c : scene.FindObjectsOfType<Camera>()) {
        if (!c->enabled()) continue;
        if (c->CompareTag(kMainCameraTag)) return c;
        // Kept only as a fallback: the search goes on, since a tagged camera may come later.
        if (!first) first = c;
    }
    return first;
}

Rect Camera::pixelRect() const {
    const Input& in = scene().input();
    // Edges are clamped, not the width: x = -0.25 with width 1 gives edges 0 and 0.75, so 600 of
    // 800 pixels.
    float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f);
    float y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
    float w = static_cast<float>(in.screenWidth), h = static_cast<float>(in.screenHeight);
    return {x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h};
}

float Camera::worldWidth() const {
    Rect r = pixelRect();
    return r.height > 0 ? 2 * orthographicSize * r.width / r.height : 0;
}

// The camera's rotation is not applied: the game's cameras never turn.
Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    Rect r = pixelRect();
    Vec3 eye = transform().position();
    if (r.width <= 0 || r.height <= 0) return {eye.x, eye.y, eye.z + screen.z};
    float unitsPerPixel = 2 * orthographicSize / r.height;
    float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    return {eye.x + (screen.x - cx) * unitsPerPixel, eye.y + (screen.y - cy) * unitsPerPixel,
            eye.z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Rect r = pixelRect();
    Vec3 eye = transform().position();
    float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    if (orthographicSize <= 0 || r.height <= 0) return {cx, cy, world.z - eye.z};
    // With orthographicSize 5 and 1000 pixels of height this is 100, so a point 2 units right of
    // the camera lands 200 pixels right of centre.
    float pixelsPerUnit = r.height / (2 * orthographicSize);
    return {cx + (world.x - eye.x) * pixelsPerUnit, cy + (world.y - eye.y) * pixelsPerUnit,
            world.z - eye.z};
}

}  // namespace engine
