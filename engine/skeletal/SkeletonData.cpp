/*
 * Looks up parts of the skeleton data by name and evaluates animations at a given time.
 * Animation::Apply samples each bone timeline and combines the value with the setup pose, not the
 * current one, so applying repeatedly does not accumulate. Attachment timelines then switch slots
 * through the skeleton's skin. The Find methods return indices or pointers into the data's own
 * containers, so pointers last only as long as those stay unchanged.
 */
#include "engine/skeletal/SkeletonData.h"

#include <algorithm>

#include "engine/skeletal/Skeleton.h"

namespace engine {

const RegionAttachment* Skin::Find(int slot, const std::string& attachment) const {
    auto it = attachments.find({slot, attachment});
    return it == attachments.end() ? nullptr : &it->second;
}

std::pair<float, float> BoneTimeline::Sample(float time) const {
    // No keys give the neutral value, which leaves the setup pose as it is: factor 1 for scales,
    // offset 0 otherwise.
    if (keys.empty())
        return channel == Channel::Scale ? std::pair{1.0f, 1.0f} : std::pair{0.0f, 0.0f};
    const Keyframe& first = keys.front();
    const Keyframe& last = keys.back();
    if (!(time > first.time)) return {first.a, first.b};  // NaN too
    // After these two checks `time` lies strictly between the first and last key, so the search
    // below finds a key that has another before it. A single key never gets past them.
    if (time >= last.time) return {last.a, last.b};
    // The first key after `time`; the one before it is at or before `time`, so the span is > 0.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k0 = *(next - 1);
    const Keyframe& k1 = *next;
    // With keys of value 10 at 1 s and 30 at 3 s, time 1.5 gives u = 0.25: linear yields 15,
    // stepped 10, and smooth, with u eased to 0.15625, 13.125.
    float u = (time - k0.time) / (k1.time - k0.time);
    switch (k0.curve) {
        case CurveType::Stepped:
            u = 0;
            break;
        case CurveType::Smooth:
            u = u * u * (3 - 2 * u);
            break;
        case CurveType::Linear:
            break;
    }
    // Angles blend as plain numbers, not the short way round: halfway from 350 to 10 is 180.
    return {k0.a + (k1.a - k0.a) * u, k0.b + (k1.b - k0.b) * u};
}

void Animation::Apply(Skeleton& skeleton, float time) const {
    auto& bonesNow = skeleton.bones();
    for (const BoneTimeline& tl : bones) {
        // Timelines whose bone index does not exist in this skeleton are skipped. If two drive the
        // same channel of a bone, the later one wins.
        if (tl.bone < 0 || static_cast<size_t>(tl.bone) >= bonesNow.size()) continue;
        Skeleton::Bone& bone = bonesNow[static_cast<size_t>(tl.bone)];
        const BonePose& setup = bone.data->setup;
        auto [a, b] = tl.Sample(time);
        switch (tl.channel) {
            case BoneTimeline::Channel::Rotate:
                bone.pose.rotation = setup.rotation + a;
                break;
            case BoneTimeline::Channel::Translate:
                bone.pose.x = setup.x + a;
                bone.pose.y = setup.y + b;
                break;
            case BoneTimeline::Channel::Scale:
                bone.pose.scaleX = setup.scaleX * a;
                bone.pose.scaleY = setup.scaleY * b;
                break;
        }
    }
    auto& slotsNow = skeleton.slots();
    for (const AttachmentTimeline& tl : attachments) {
        if (tl.slot < 0 || static_cast<size_t>(tl.slot) >= slotsNow.size()) continue;
        const AttachmentTimeline::Key* shown = nullptr;
        for (const auto& k : tl.keys) {
            if (k.time > time) break;
            shown = &k;
        }
        // Before its first key a timeline leaves the slot alone, unlike a bone timeline, which
        // already holds its first value.
        if (!shown) continue;
        // A name that neither the skin nor the default skin knows also empties the slot.
        slotsNow[static_cast<size_t>(tl.slot)].attachment =
            shown->attachment.empty() ? nullptr
                                      : skeleton.GetAttachment(tl.slot, shown->attachment);
    }
}

void Animation::CollectEvents(float from, float to, std::vector<SkeletonEvent>& out) const {
    // The open lower end keeps adjoining ranges from firing an event twice: one at 0.5 belongs to
    // (0.25, 0.5], not (0.5, 0.75]. An event at time 0 needs a negative `from`.
    for (const SkeletonEvent& e : events)
        if (e.time > from && e.time <= to) out.push_back(e);
}

bool Animation::KeysBone(int bone) const {
    // Only the bone index counts, so a timeline without keys also matches.
    return std::any_of(bones.begin(), bones.end(),
                       [bone](const BoneTimeline& tl) { return tl.bone == bone; });
}

int SkeletonData::FindBone(const std::string& bone) const {
    // Names must match exactly; among duplicates the lowest index wins.
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == bone) return static_cast<int>(i);
    return -1;
}

int SkeletonData::FindSlot(const std::string& slot) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == slot) return static_cast<int>(i);
    return -1;
}

const Skin* SkeletonData::FindSkin(const std::string& skin) const {
    for (const Skin& s : skins)
        if (s.name == skin) return &s;
    return nullptr;
}

const Animation* SkeletonData::FindAnimation(const std::string& animation) const {
    for (const Animation& a : animations)
        if (a.name == animation) return &a;
    return nullptr;
}

}  // namespace engine
