#pragma once
// What a skeleton is made of, loaded once from a JSON file and shared by every skeleton made
// from it: bones with their setup pose, slots in draw order with their setup attachment, skins,
// events and animations. docs/skeleton-format.md describes the file.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

class Skeleton;

/// A bone's place relative to its parent: units, degrees counter-clockwise, scale factors.
struct BonePose {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    bool operator==(const BonePose&) const = default;
};

struct BoneData {
    std::string name;
    int parent = -1;  // index of the parent, always below this bone's own; -1 for a root
    BonePose setup;
};

/// A picture held by a slot: the sprite stretched to width x height, centred at (x, y) of the
/// slot's bone and turned by `rotation` degrees.
struct RegionAttachment {
    std::string name;
    Sprite sprite;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    float width = 0, height = 0;
    Color color = Color::White();
};

/// A place in the draw order (slots are drawn first to last) on a bone.
struct SlotData {
    std::string name;
    int bone = 0;
    std::string attachment;  // shown in the setup pose; empty: none
    Color color = Color::White();
};

/// Attachments by slot index and attachment name. A skin other than "default" falls back to
/// the default skin for what it does not hold.
struct Skin {
    std::string name;
    std::map<std::pair<int, std::string>, RegionAttachment> attachments;
    const RegionAttachment* Find(int slot, const std::string& attachment) const;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

/// An event an animation fires when its time passes `time` (seconds from its start).
struct SkeletonEvent {
    std::string name;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

/// How a key's value moves towards the next key's.
enum class CurveType { Linear, Stepped, Smooth };

struct Keyframe {
    float time = 0;
    float a = 0, b = 0;  // rotate: a = degrees; translate: x, y; scale: x, y factors
    CurveType curve = CurveType::Linear;
};

/// Keys of one bone channel, in increasing time. Values are relative to the setup pose:
/// rotations and translations are added to it, scales multiply it.
struct BoneTimeline {
    enum class Channel { Rotate, Translate, Scale };
    Channel channel = Channel::Rotate;
    int bone = 0;
    std::vector<Keyframe> keys;
    /// The channel's value at `time`: the first key's before it, the last key's after it, and
    /// between two keys as the earlier key's curve says.
    std::pair<float, float> Sample(float time) const;
};

/// Keys that show a named attachment (empty: none) in one slot, from each key's time on.
struct AttachmentTimeline {
    struct Key {
        float time = 0;
        std::string attachment;
    };
    int slot = 0;
    std::vector<Key> keys;
};

class Animation {
public:
    std::string name;
    float duration = 0;  // seconds; at least the time of its last key and event
    std::vector<BoneTimeline> bones;
    std::vector<AttachmentTimeline> attachments;
    std::vector<SkeletonEvent> events;  // in increasing time

    /// Poses the keyed bones and slots of `skeleton` at `time` seconds from the animation's
    /// start (not wrapped; callers pass a time within [0, duration]). Bones and slots it does
    /// not key are left as they are.
    void Apply(Skeleton& skeleton, float time) const;
    /// Appends the events with from < time <= to.
    void CollectEvents(float from, float to, std::vector<SkeletonEvent>& out) const;
    /// Whether a timeline of this animation moves the bone.
    bool KeysBone(int bone) const;
};

class SkeletonData;
using SkeletonDataAsset = std::shared_ptr<const SkeletonData>;

class SkeletonData {
public:
    std::string name;
    std::vector<BoneData> bones;  // parents before children
    std::vector<SlotData> slots;  // in draw order
    std::vector<Skin> skins;
    std::vector<EventData> events;
    std::vector<Animation> animations;

    int FindBone(const std::string& bone) const;  // -1 when absent
    int FindSlot(const std::string& slot) const;  // -1 when absent
    const Skin* FindSkin(const std::string& skin) const;
    const Skin* defaultSkin() const { return FindSkin("default"); }
    const Animation* FindAnimation(const std::string& animation) const;
    /// Slots that some animation's attachment keys change.
    const std::vector<int>& keyedSlots() const { return keyedSlots_; }

    using SpriteLoader = std::function<Sprite(const std::string& resource)>;
    /// Reads a skeleton file. On a fault returns null and sets `error` to one message naming
    /// `file`, the JSON path and what was expected; any bytes give a message, never a crash.
    static SkeletonDataAsset FromJson(const std::string& text, const std::string& file,
                                      std::string* error,
                                      const SpriteLoader& loadSprite = &Sprites::Load);

private:
    std::vector<int> keyedSlots_;
};

}  // namespace engine
