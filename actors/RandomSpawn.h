#pragma once
// Makes copies of a template object under itself, one every 0.8 s, every time its object is
// activated; deactivation destroys the copies.
#include <vector>

#include "engine/core/Scene.h"

namespace engine {
class TypeRegistry;
}  // namespace engine

class RandomSpawn : public engine::Behaviour {
public:
    /// Registers the fields that templates may set on this file's types, with their ranges
    /// and enumeration names.
    static void BindFields(engine::TypeRegistry& r);

    /// Seconds between two copies of a series.
    static constexpr float kInterval = 0.8f;

    /// Copies per activation; at least one is always made.
    int countSpawn = 1;
    /// The object that is copied (built from a template).
    engine::Ref<engine::SceneObject> explosions;
    /// Every copy made, in order.
    std::vector<engine::Ref<engine::SceneObject>> explosionLst;
    bool startSpawn = false;
    /// Copies made in the current activation.
    int explosionIndex = 0;

    void Awake() override;
    void OnEnable() override;
    /// Destroys the copies and drops the pending step, so that an activation soon after starts
    /// one fresh series.
    void OnDisable() override;

    void LoopSpawn();

private:
    void PlayAnimExplo();
};
