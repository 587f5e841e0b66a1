#pragma once
// A conveyor belt whose surface drives touching bodies only while its gear turns.
#include "engine/core/Scene.h"
#include "engine/physics/SurfaceEffector.h"

namespace engine {
class TypeRegistry;
}  // namespace engine

class Conveyor : public engine::Behaviour {
public:
    /// Registers the fields that templates may set on this file's types, with their ranges
    /// and enumeration names.
    static void BindFields(engine::TypeRegistry& r);

    /// Least turn of the gear in one frame, degrees, for the belt to run in that frame.
    static constexpr float kMinTurnDegrees = 0.5f;

    /// The gear whose turning drives the belt.
    engine::Ref<engine::SceneObject> gear1;
    /// The belt surface.
    engine::Ref<engine::SurfaceEffector> conveyorEffect;
    /// gear1's world rotation at the previous check, degrees in [0, 360).
    engine::Vec3 oldEulerAngles;

    void Start() override;
    /// While the line is not drawn, and after the win, the belt keeps the state it last had.
    /// The angles are compared as they are, so a wrap from 359.9 to 0.1 counts as turning.
    void Update() override;
};
