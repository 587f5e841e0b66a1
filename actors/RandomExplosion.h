#pragma once
// Sets off its explosions one after another, 0.2 s apart, each nudged to a random spot and
// with the sound "Boom", every time its object is activated.
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/Animator.h"

namespace engine {
class TypeRegistry;
}  // namespace engine

class RandomExplosion : public engine::Behaviour {
public:
    /// Registers the fields that templates may set on this file's types, with their ranges
    /// and enumeration names.
    static void BindFields(engine::TypeRegistry& r);

    /// Seconds between two explosions of a series.
    static constexpr float kInterval = 0.2f;

    /// The animation state each explosion plays.
    std::string clip;
    /// The explosions, in play order.
    std::vector<engine::Ref<engine::Animator>> explosions;
    /// Half-width of the random nudge per axis, world units. Nudges add up over activations.
    float fixedPos = 1;
    bool startAnim = false;
    /// The next explosion to play.
    int explosionIndex = 0;

    void Awake() override;
    void OnEnable() override;
    /// Ends the series: the pending step is dropped, so that an activation soon after starts one
    /// fresh series rather than running beside the old one.
    void OnDisable() override;

    void LoopAnim();

private:
    void PlayAnimExplo(int i);
};
