#pragma once
// Plays animations on numbered tracks over a skeleton and tells listeners when an animation
// starts, ends, completes a round, or fires an event.
//
// Notifications are queued and delivered in order once the operation that caused them is done
// with its own state: Start (and End of the entry it replaces) during SetAnimation, Complete
// and Event during Update. A listener may call SetAnimation, ClearTrack and the listener
// operations; what they cause is delivered after the current notification.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/skeletal/Skeleton.h"
#include "engine/skeletal/SkeletonData.h"

namespace engine {

/// One animation playing (or queued to play) on a track.
class TrackEntry {
public:
    const Animation& animation() const { return *animation_; }
    const std::string& animationName() const { return animation_->name; }
    int trackIndex() const { return track_; }
    bool loop() const { return loop_; }
    /// Seconds played so far, scaled by the entry's and the state's time scales.
    float trackTime() const { return trackTime_; }
    /// Where in the animation the entry is: the track time wrapped for a loop, held at the end
    /// otherwise.
    float animationTime() const;
    /// Seconds over which the entry blends in from the pose its track showed before.
    float mixDuration() const { return mixDuration_; }

    float timeScale = 1;

private:
    friend class AnimationState;
    SkeletonDataAsset data_;  // keeps animation_ alive
    const Animation* animation_ = nullptr;
    int track_ = 0;
    bool loop_ = false;
    float trackTime_ = 0;
    int roundsCompleted_ = 0;  // completions delivered
    float firedLocal_ = -1;    // time in the current round up to which events were delivered
    float mixTime_ = 0;
    float mixDuration_ = 0;
    bool snapshotPending_ = false;
    std::vector<BonePose> mixFrom_;
    std::vector<bool> mixBones_;
    bool ended_ = false;
};

class AnimationState {
public:
    using EntryListener = std::function<void(TrackEntry&)>;
    using EventListener = std::function<void(TrackEntry&, const SkeletonEvent&)>;
    using ListenerId = uint64_t;

    /// `data` must not be null.
    explicit AnimationState(SkeletonDataAsset data);

    const SkeletonDataAsset& data() const { return data_; }

    /// Listeners for every entry of this state. The id removes the listener again.
    ListenerId AddStartListener(EntryListener listener);
    ListenerId AddEndListener(EntryListener listener);
    ListenerId AddCompleteListener(EntryListener listener);
    ListenerId AddEventListener(EventListener listener);
    void RemoveListener(ListenerId id);
    size_t listenerCount() const { return listeners_.size(); }

    /// Plays the named animation on a track (0 and up) from its start, replacing what the track
    /// played, which ends. Null, and the track unchanged, when there is no such animation or
    /// the track is negative.
    std::shared_ptr<TrackEntry> SetAnimation(int track, const std::string& animation, bool loop);
    /// What the track plays; null when nothing.
    std::shared_ptr<TrackEntry> GetCurrent(int track) const;
    /// Ends what the track plays; the skeleton keeps the pose until the next Apply.
    void ClearTrack(int track);
    void ClearTracks();

    /// Advances every track by `delta` seconds (times timeScale); delivers the events and
    /// completions passed on the way. A looping entry completes at the end of every round.
    void Update(float delta);
    /// Poses the skeleton: the setup pose of its bones (and of the slots animations key), then
    /// every track from 0 up, each over the ones below it. Does not update world transforms.
    void Apply(Skeleton& skeleton);

    float timeScale = 1;
    /// Blend time, in seconds, from what a track played to a new animation set on it.
    float defaultMix = 0;

private:
    enum class Kind { Start, End, Complete, Event };
    struct Listener {
        ListenerId id;
        Kind kind;
        EntryListener entry;
        EventListener event;
    };
    struct Notice {
        Kind kind;
        std::shared_ptr<TrackEntry> entry;
        SkeletonEvent event;
    };
    ListenerId Add(Kind kind, EntryListener entry, EventListener event);
    void Queue(Kind kind, const std::shared_ptr<TrackEntry>& entry, SkeletonEvent event = {});
    void Drain();
    void Advance(const std::shared_ptr<TrackEntry>& entry, float to);
    void End(std::shared_ptr<TrackEntry>& slot);

    SkeletonDataAsset data_;
    std::vector<std::shared_ptr<TrackEntry>> tracks_;
    std::vector<Listener> listeners_;
    std::vector<Notice> queue_;
    bool draining_ = false;
    ListenerId nextId_ = 1;
};

}  // namespace engine
