/*
 * Keeps one instance's pose on top of shared skeleton data. The constructor makes one bone and one
 * slot for each data entry, in the same order, so an index found in the data also addresses the
 * instance. Bones, slots and the skin are raw pointers into that data, which data_ keeps alive.
 * Changing a pose leaves the world transforms as they were until UpdateWorldTransform runs.
 */
#include "engine/skeletal/Skeleton.h"

namespace engine {

Skeleton::Skeleton(SkeletonDataAsset data) : data_(std::move(data)) {
    bones_.reserve(data_->bones.size());
    for (const BoneData& b : data_->bones) bones_.push_back({&b, b.setup, {}});
    slots_.reserve(data_->slots.size());
    for (const SlotData& s : data_->slots) slots_.push_back({&s, nullptr, s.color});
    // The skin must be chosen before the setup pose, because setup attachments are names that
    // GetAttachment resolves through skin_.
    skin_ = data_->defaultSkin();
    SetToSetupPose();
    UpdateWorldTransform();
}

Skeleton::Bone* Skeleton::FindBone(const std::string& name) {
    int i = data_->FindBone(name);
    return i < 0 ? nullptr : &bones_[static_cast<size_t>(i)];
}

Skeleton::Slot* Skeleton::FindSlot(const std::string& name) {
    int i = data_->FindSlot(name);
    return i < 0 ? nullptr : &slots_[static_cast<size_t>(i)];
}

bool Skeleton::SetSkin(const std::string& name) {
    const Skin* next = data_->FindSkin(name);
    if (!next) return false;
    if (skin_) {
        for (size_t i = 0; i < slots_.size(); ++i) {
            const RegionAttachment* shown = slots_[i].attachment;
            if (!shown) continue;
            const RegionAttachment* same = next->Find(static_cast<int>(i), shown->name);
            // An attachment found in neither the new skin nor the default one stays on show; its
            // pointer remains good because the data owns all skins.
            if (!same && next != data_->defaultSkin())
                if (const Skin* fallback = data_->defaultSkin())
                    same = fallback->Find(static_cast<int>(i), shown->name);
            if (same) slots_[i].attachment = same;
        }
        skin_ = next;
    } else {
        skin_ = next;
        SetSlotsToSetupPose();
    }
    return true;
}

const RegionAttachment* Skeleton::GetAttachment(int slot, const std::string& name) const {
    if (skin_)
        if (const RegionAttachment* a = skin_->Find(slot, name)) return a;
    // Without a skin the default one is still searched; when it is the current skin, a second
    // search is skipped.
    if (const Skin* fallback = data_->defaultSkin(); fallback && fallback != skin_)
        return fallback->Find(slot, name);
    return nullptr;
}

bool Skeleton::SetAttachment(const std::string& slot, const std::string& attachment) {
    int i = data_->FindSlot(slot);
    if (i < 0) return false;
    if (attachment.empty()) {
        slots_[static_cast<size_t>(i)].attachment = nullptr;
        return true;
    }
    const RegionAttachment* a = GetAttachment(i, attachment);
    // An unknown name returns before the slot is touched, so it keeps its attachment.
    if (!a) return false;
    slots_[static_cast<size_t>(i)].attachment = a;
    return true;
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    for (Bone& b : bones_) b.pose = b.data->setup;
}

void Skeleton::SetSlotsToSetupPose() {
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        s.color = s.data->color;
        s.attachment = s.data->attachment.empty()
                           ? nullptr
                           : GetAttachment(static_cast<int>(i), s.data->attachment);
    }
}

void Skeleton::UpdateWorldTransform() {
    for (Bone& b : bones_) {
        // Parents come before children in the data, so the parent's world map is already this
        // pass's. With an identity root, a bone at x 10 under an unturned, unscaled root bone at x
        // 5 ends up at x 15.
        const Affine2& parent =
            b.data->parent < 0 ? root : bones_[static_cast<size_t>(b.data->parent)].world;
        b.world = parent *
                  Affine2::Place(b.pose.x, b.pose.y, b.pose.rotation, b.pose.scaleX, b.pose.scaleY);
    }
}

}  // namespace engine
