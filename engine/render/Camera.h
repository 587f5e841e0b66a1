#pragma once
// An orthographic camera looking along +z. size = half the visible height in world units.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Scene;

class Camera : public Behaviour {
public:
    float orthographicSize = 5;
    /// Normalised viewport in screen fractions (origin bottom-left). Parts outside 0..1 are
    /// clipped.
    Rect rect{0, 0, 1, 1};
    Color backgroundColor = Color::Bytes(245, 240, 230);

    /// The camera tagged "MainCamera", else the first active camera; may be null.
    static Camera* main();
    /// The same choice in a given scene.
    static Camera* main(const Scene& scene);

    /// Screen pixels (origin bottom-left, z = distance from the camera) to world.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    /// The pixel rectangle the viewport covers on the current screen.
    Rect pixelRect() const;
    /// Visible world width for the current screen.
    float worldWidth() const;
};

}  // namespace engine
