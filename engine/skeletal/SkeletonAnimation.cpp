/*
 * Runs a skeleton and its animation state as one component and turns the result into quads. Each
 * frame the state advances, poses the skeleton, the root is placed and the world transforms
 * follow; CollectQuads then reads those transforms, emitting quads in slot order.
 */
#include "engine/skeletal/SkeletonAnimation.h"

#include "engine/core/Scene.h"

namespace engine {

void SkeletonAnimation::Initialize(bool overwrite) {
    if (valid() && !overwrite) return;
    skeleton_.reset();
    state_.reset();
    if (!skeletonDataAsset) return;
    skeleton_ = std::make_unique<Skeleton>(skeletonDataAsset);
    // An unknown skin name changes nothing, so the default skin stays in use.
    if (!initialSkinName.empty()) skeleton_->SetSkin(initialSkinName);
    skeleton_->SetToSetupPose();
    state_ = std::make_shared<AnimationState>(skeletonDataAsset);
    // Copied only here: a later change to the component's defaultMix reaches the state at the next
    // rebuild, while timeScale, scale and flipX are read on every Update.
    state_->defaultMix = defaultMix;
    if (!animationName.empty()) state_->SetAnimation(0, animationName, loop);
    state_->Apply(*skeleton_);
    PlaceRoot();
    skeleton_->UpdateWorldTransform();
}

void SkeletonAnimation::Awake() { Initialize(false); }

void SkeletonAnimation::Update() {
    if (!valid()) return;
    const Time& time = scene().time();
    state_->Update((useUnscaledTime ? time.unscaledDeltaTime : time.deltaTime) * timeScale);
    // A listener may have replaced the skeleton data meanwhile.
    if (!valid()) return;
    state_->Apply(*skeleton_);
    PlaceRoot();
    skeleton_->UpdateWorldTransform();
}

void SkeletonAnimation::PlaceRoot() {
    skeleton_->root = Affine2::Place(0, 0, 0, flipX ? -scale : scale, scale);
}

void SkeletonAnimation::CollectQuads(std::vector<Quad>& out) const {
    if (!valid()) return;
    const auto& bones = skeleton_->bones();
    for (const Skeleton::Slot& slot : skeleton_->slots()) {
        const RegionAttachment* a = slot.attachment;
        if (!a || !a->sprite) continue;
        const Affine2& bone = bones[static_cast<size_t>(slot.data->bone)].world;
        // The size is folded into the scale: width 40 with scaleX 0.5 gives a horizontal factor of
        // 20.
        Affine2 place = bone * Affine2::Place(a->x, a->y, a->rotation, a->width * a->scaleX,
                                              a->height * a->scaleY);
        Color c{color.r * slot.color.r * a->color.r, color.g * slot.color.g * a->color.g,
                color.b * slot.color.b * a->color.b, color.a * slot.color.a * a->color.a};
        out.push_back({a->sprite, place, c});
    }
}

}  // namespace engine
