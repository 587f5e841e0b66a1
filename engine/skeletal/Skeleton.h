#pragma once
// One posable instance of skeleton data: the current pose of every bone and the attachment
// and colour of every slot, with the bones' world transforms worked out on request.
#include <string>
#include <vector>

#include "engine/skeletal/SkeletonData.h"

namespace engine {

class Skeleton {
public:
    struct Bone {
        const BoneData* data = nullptr;
        BonePose pose;  // relative to the parent
        Affine2 world;  // bone space to skeleton space, as of the last UpdateWorldTransform
    };
    struct Slot {
        const SlotData* data = nullptr;
        const RegionAttachment* attachment = nullptr;
        Color color = Color::White();
    };

    /// In the setup pose, with the default skin (or none). `data` must not be null.
    explicit Skeleton(SkeletonDataAsset data);

    const SkeletonData& data() const { return *data_; }
    const SkeletonDataAsset& dataAsset() const { return data_; }
    std::vector<Bone>& bones() { return bones_; }
    const std::vector<Bone>& bones() const { return bones_; }
    std::vector<Slot>& slots() { return slots_; }
    const std::vector<Slot>& slots() const { return slots_; }
    Bone* FindBone(const std::string& name);
    Slot* FindSlot(const std::string& name);

    /// The skin in use; null when the data has none.
    const Skin* skin() const { return skin_; }
    /// Switches to the named skin: slots showing an attachment of the old skin show the new
    /// skin's attachment of the same name; without an old skin, each slot shows its setup
    /// attachment. False (and nothing changes) when the data has no such skin.
    bool SetSkin(const std::string& name);
    /// The attachment of that name for the slot: from the skin, else from the default skin.
    const RegionAttachment* GetAttachment(int slot, const std::string& name) const;
    /// Shows an attachment (empty name: none) in a slot; false when either is unknown.
    bool SetAttachment(const std::string& slot, const std::string& attachment);

    void SetToSetupPose();
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();
    /// Works out every bone's world map from the poses, parents first.
    void UpdateWorldTransform();

    /// Where the root bones sit in the owner's space; a negative scaleX mirrors the skeleton.
    Affine2 root;

private:
    SkeletonDataAsset data_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    const Skin* skin_ = nullptr;
};

}  // namespace engine
