/*
 * Plays animations on numbered tracks, reports their progress to listeners and writes the
 * resulting pose to a skeleton. Update moves the track clocks and queues what was passed; Drain
 * calls the listeners only after the tracks are in their new state, so a listener may itself
 * change tracks or listeners. Apply moves no clock and calls no listener: it rebuilds the pose
 * from the setup pose, track by track, blending from a snapshot where one animation replaced
 * another.
 */
#include "engine/skeletal/AnimationState.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A loop passes at most this many rounds in one update (a huge step on a tiny animation).
constexpr int kMaxRoundsPerUpdate = 1000;

BonePose Lerp(const BonePose& a, const BonePose& b, float t) {
    auto mix = [t](float x, float y) { return x + (y - x) * t; };
    return {mix(a.x, b.x), mix(a.y, b.y), mix(a.rotation, b.rotation), mix(a.scaleX, b.scaleX),
            mix(a.scaleY, b.scaleY)};
}

}  // namespace

// A single play holds at its end; a loop wraps, so 2.5 s into a 1 s animation gives 0.5 and
// exactly 2 s gives 0.
float TrackEntry::animationTime() const {
    float d = animation_->duration;
    if (d <= 0) return 0;
    if (!loop_) return std::min(trackTime_, d);
    float t = std::fmod(trackTime_, d);
    return t < 0 ? t + d : t;
}

AnimationState::AnimationState(SkeletonDataAsset data) : data_(std::move(data)) {}

AnimationState::ListenerId AnimationState::Add(Kind kind, EntryListener entry,
                                               EventListener event) {
    // Ids count up and are not reused, so Drain can tell a removed listener from one added later.
    ListenerId id = nextId_++;
    listeners_.push_back({id, kind, std::move(entry), std::move(event)});
    return id;
}

AnimationState::ListenerId AnimationState::AddStartListener(EntryListener listener) {
    return Add(Kind::Start, std::move(listener), {});
}
AnimationState::ListenerId AnimationState::AddEndListener(EntryListener listener) {
    return Add(Kind::End, std::move(listener), {});
}
AnimationState::ListenerId AnimationState::AddCompleteListener(EntryListener listener) {
    return Add(Kind::Complete, std::move(listener), {});
}
AnimationState::ListenerId AnimationState::AddEventListener(EventListener listener) {
    return Add(Kind::Event, {}, std::move(listener));
}

void AnimationState::RemoveListener(ListenerId id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track, const std::string& animation,
                                                         bool loop) {
    const Animation* a = data_->FindAnimation(animation);
    // An unknown name or a negative track leaves the current entry playing.
    if (!a || track < 0) return nullptr;
    if (static_cast<size_t>(track) >= tracks_.size())
        tracks_.resize(static_cast<size_t>(track) + 1);
    auto& slot = tracks_[static_cast<size_t>(track)];

    auto entry = std::make_shared<TrackEntry>();
    entry->data_ = data_;
    entry->animation_ = a;
    entry->track_ = track;
    entry->loop_ = loop;
    if (slot && defaultMix > 0) {
        // Blend from the pose the track shows now, over the bones either animation moves.
        entry->mixDuration_ = defaultMix;
        // No skeleton is at hand here, so the next Apply takes the snapshot.
        entry->snapshotPending_ = true;
        entry->mixBones_.assign(data_->bones.size(), false);
        for (size_t b = 0; b < data_->bones.size(); ++b)
            entry->mixBones_[b] =
                a->KeysBone(static_cast<int>(b)) || slot->animation_->KeysBone(static_cast<int>(b));
    }
    // The old entry's End is queued before the new Start, and the slot is filled before Drain, so
    // a listener asking for the current entry gets the new one. `slot` must not be used after
    // Drain, as a listener may grow tracks_.
    End(slot);
    slot = entry;
    Queue(Kind::Start, entry);
    Drain();
    return entry;
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return nullptr;
    return tracks_[static_cast<size_t>(track)];
}

void AnimationState::End(std::shared_ptr<TrackEntry>& slot) {
    if (!slot) return;
    slot->ended_ = true;
    // The notice takes its own reference before the slot lets go, so listeners still get a live
    // entry.
    Queue(Kind::End, slot);
    slot.reset();
}

void AnimationState::ClearTrack(int track) {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return;
    End(tracks_[static_cast<size_t>(track)]);
    Drain();
}

void AnimationState::ClearTracks() {
    // Listeners wait until the loop is over, so an animation started by an End listener is not
    // cleared by it.
    for (auto& slot : tracks_) End(slot);
    Drain();
}

void AnimationState::Update(float delta) {
    if (!std::isfinite(delta) || delta < 0) delta = 0;
    // Entries set by listeners during this update start from their beginning next update.
    std::vector<std::shared_ptr<TrackEntry>> playing = tracks_;
    for (auto& entry : playing) {
        if (!entry || entry->ended_) continue;
        float step = delta * timeScale * entry->timeScale;
        // A negative time scale stands still instead of running backwards; Advance relies on a
        // track time that does not decrease.
        if (!std::isfinite(step) || step < 0) step = 0;
        entry->trackTime_ += step;
        entry->mixTime_ += step;
        Advance(entry, entry->trackTime_);
    }
    Drain();
}

// Queues the events and completions between what was delivered and track time `to`.
void AnimationState::Advance(const std::shared_ptr<TrackEntry>& entry, float to) {
    const Animation& a = *entry->animation_;
    const float d = a.duration;
    std::vector<SkeletonEvent> events;
    auto fire = [&](float lo, float hi) {
        events.clear();
        a.CollectEvents(lo, hi, events);
        for (auto& e : events) Queue(Kind::Event, entry, e);
    };
    if (d <= 0) {  // nothing to play: done at once, a loop on every update
        if (entry->roundsCompleted_ == 0) fire(-1, 0);
        if (entry->loop_ || entry->roundsCompleted_ == 0) Queue(Kind::Complete, entry);
        ++entry->roundsCompleted_;
        return;
    }
    if (!entry->loop_) {
        if (entry->roundsCompleted_ > 0) return;
        // With a duration of 1, delivery up to 0.9 and `to` at 1.4, this fires 0.9 to 1 and
        // completes; later updates return above.
        float hi = std::min(to, d);
        if (hi > entry->firedLocal_) fire(entry->firedLocal_, hi);
        entry->firedLocal_ = std::max(entry->firedLocal_, hi);
        if (to >= d) {
            entry->roundsCompleted_ = 1;
            Queue(Kind::Complete, entry);
        }
        return;
    }
    // A loop: each round fires its events in order and then completes; an event at 0 fires at
    // the start of every round. Rounds are counted, so rounding never completes one twice.
    double rounds = std::floor(static_cast<double>(to) / d);
    // With a duration of 1, delivery up to 0.8 and `to` at 2.3, this fires 0.8 to 1, completes,
    // fires the whole second round, completes, and leaves the part up to 0.3 to the code below.
    // The reset to -1 makes an event at 0 due again. Rounds beyond the cap are caught up by later
    // updates.
    for (int n = 0; n < kMaxRoundsPerUpdate && entry->roundsCompleted_ < rounds; ++n) {
        fire(entry->firedLocal_, d);
        Queue(Kind::Complete, entry);
        ++entry->roundsCompleted_;
        entry->firedLocal_ = -1;
    }
    // Rounding can put the difference just below 0, and rounds left over by the cap put it above
    // d.
    float local = std::clamp(to - static_cast<float>(entry->roundsCompleted_) * d, 0.0f, d);
    if (local > entry->firedLocal_ || entry->firedLocal_ < 0) {
        fire(entry->firedLocal_, local);
        entry->firedLocal_ = local;
    }
}

void AnimationState::Apply(Skeleton& skeleton) {
    if (skeleton.dataAsset() != data_) return;  // poses index bones by this data's order
    auto& bones = skeleton.bones();
    // Must come before the reset below, while the bones still hold the pose shown last.
    for (auto& entry : tracks_)
        if (entry && entry->snapshotPending_) {
            entry->snapshotPending_ = false;
            entry->mixFrom_.clear();
            for (const auto& b : bones) entry->mixFrom_.push_back(b.pose);
        }
    skeleton.SetBonesToSetupPose();
    for (int slot : data_->keyedSlots()) {
        auto& s = skeleton.slots()[static_cast<size_t>(slot)];
        s.attachment =
            s.data->attachment.empty() ? nullptr : skeleton.GetAttachment(slot, s.data->attachment);
    }
    // Tracks apply in ascending order, each on top of the pose the lower ones left.
    for (auto& entry : tracks_) {
        if (!entry) continue;
        entry->animation_->Apply(skeleton, entry->animationTime());
        if (entry->mixFrom_.empty()) continue;
        if (entry->mixTime_ >= entry->mixDuration_) {
            entry->mixFrom_.clear();
            continue;
        }
        // The duration is above zero here, since a snapshot is requested only when defaultMix is.
        // At 0.1 s of 0.4 s, t is 0.25, a quarter of the way from the old pose to the new.
        float t = entry->mixTime_ / entry->mixDuration_;
        for (size_t b = 0; b < bones.size() && b < entry->mixFrom_.size(); ++b)
            if (entry->mixBones_[b]) bones[b].pose = Lerp(entry->mixFrom_[b], bones[b].pose, t);
    }
}

void AnimationState::Queue(Kind kind, const std::shared_ptr<TrackEntry>& entry,
                           SkeletonEvent event) {
    queue_.push_back({kind, entry, std::move(event)});
}

void AnimationState::Drain() {
    if (draining_) return;  // the outer drain delivers what this call queued
    draining_ = true;
    // Goes by index because listeners may append to queue_ and move its storage; this same loop
    // delivers what they add.
    for (size_t i = 0; i < queue_.size(); ++i) {
        Notice n = queue_[i];  // a copy: listeners may queue more
        // Collecting the ids first keeps a listener added during this round from getting this
        // notice.
        std::vector<ListenerId> ids;
        for (const auto& l : listeners_)
            if (l.kind == n.kind) ids.push_back(l.id);
        for (ListenerId id : ids) {
            // A listener removed by an earlier one in this round is not called.
            auto it = std::find_if(listeners_.begin(), listeners_.end(),
                                   [id](const Listener& l) { return l.id == id; });
            if (it == listeners_.end()) continue;
            if (n.kind == Kind::Event) {
                // Called through a copy, since a listener that removes itself would otherwise
                // destroy the function while it runs.
                EventListener fn = it->event;
                if (fn) fn(*n.entry, n.event);
            } else {
                EntryListener fn = it->entry;
                if (fn) fn(*n.entry);
            }
        }
    }
    queue_.clear();
    draining_ = false;
}

}  // namespace engine
