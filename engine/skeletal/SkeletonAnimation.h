#pragma once
// The scene component of the skeletal runtime: a skeleton from skeleton data, played by an
// animation state every frame and drawn with its slots' attachments.
#include <memory>
#include <string>

#include "engine/render/CompositeGraphic.h"
#include "engine/skeletal/AnimationState.h"
#include "engine/skeletal/Skeleton.h"

namespace engine {

/// Lifecycle: Awake initialises (without overwrite), so the skeleton and the animation state
/// exist from then on if skeleton data is set; without data they stay null until data is set
/// and Initialize is called. Each Update advances the state by the frame time, applies it and
/// updates the world transforms.
class SkeletonAnimation : public CompositeGraphic {
public:
    SkeletonDataAsset skeletonDataAsset;
    std::string initialSkinName;  // empty: the default skin
    std::string animationName;    // played on track 0 from initialisation; empty: none
    bool loop = true;
    float timeScale = 1;
    float defaultMix = 0;  // seconds; see AnimationState::defaultMix
    float scale = 1;       // local units per skeleton unit
    bool flipX = false;
    bool useUnscaledTime = false;  // keeps playing while the game's time is stopped

    /// Builds the skeleton and a new animation state from skeletonDataAsset. Without
    /// `overwrite` does nothing once initialised; with it, starts over (listeners of the old
    /// state stay with the old state). Without data, leaves the component uninitialised.
    void Initialize(bool overwrite);
    bool valid() const { return skeleton_ != nullptr; }

    Skeleton* skeleton() const { return skeleton_.get(); }
    /// Null before initialisation.
    AnimationState* animationState() const { return state_.get(); }
    /// The state as a shared handle, for holders that must notice when it is replaced.
    const std::shared_ptr<AnimationState>& sharedAnimationState() const { return state_; }

    void Awake() override;
    void Update() override;
    void CollectQuads(std::vector<Quad>& out) const override;

private:
    void PlaceRoot();
    std::unique_ptr<Skeleton> skeleton_;
    std::shared_ptr<AnimationState> state_;
};

}  // namespace engine
