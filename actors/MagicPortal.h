#pragma once
// Portals: trigger areas that put what enters them at a destination and throw it out again.
#include "engine/core/Scene.h"

namespace engine {
class TypeRegistry;
}  // namespace engine

class MainObjController;

namespace engine {
class Body2D;
class Collider;
}  // namespace engine

/// Serves one character: puts it at the destination and throws it along its own up axis.
class MagicPortal : public engine::Behaviour {
public:
    /// Registers the fields that templates may set on this file's types, with their ranges
    /// and enumeration names.
    static void BindFields(engine::TypeRegistry& r);

    /// Force of the throw (applied for one physics step): with the step of 0.02 s a character
    /// of mass m leaves at 1200 / m units per second.
    static constexpr float kThrowForce = 60000;

    /// The only character this portal moves.
    engine::Ref<MainObjController> thisMan;
    /// Where the character is put (its position; the character keeps its own axes).
    engine::Ref<engine::SceneObject> destinyPos;
    /// Shown for half a second on each use.
    engine::Ref<engine::SceneObject> effectTele;

    void OnTriggerEnter(engine::Collider& other) override;
};

/// Serves every tagged body but the line: puts it at the destination and throws it along the
/// destination's up axis.
class MagicPortalMove : public engine::Behaviour {
public:
    /// Where the body is put; its up axis is the throw direction.
    engine::Ref<engine::SceneObject> destinyPos;
    engine::Ref<engine::SceneObject> effectTele;
    /// Force of the throw, applied for one physics step.
    float speed = 0;

    void OnTriggerEnter(engine::Collider& other) override;
};

namespace portal {
/// Puts `object` (with its body) at `destination`, stops the body and pushes it by `force` for
/// one step; then shows the effect for half a second and plays the jump sound.
void Teleport(engine::SceneObject& object, engine::Body2D& body,
              const engine::SceneObject& destination, engine::Vec2 force,
              const engine::Ref<engine::SceneObject>& effect);
}  // namespace portal
