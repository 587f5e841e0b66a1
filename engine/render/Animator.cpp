/*
 * Plays keyed poses on the object: Play records the base rotation and resets the clock, Update
 * advances it, and Apply turns the time into a pose. The state is kept by name and looked up again
 * on each pass, so playback stops if it is gone from states. Rotation is an offset on the recorded
 * base, while scale and colour overwrite what the object had.
 */
#include "engine/render/Animator.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

namespace engine {

const Animator::State* Animator::Find(const std::string& name) const {
    for (const State& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

void Animator::Play(const std::string& state) {
    const State* s = Find(state);
    if (!s) {
        current_.clear();
        playing_ = false;
        time_ = 0;
        return;
    }
    // The pose without this animator's own offset, so that replaying never drifts.
    baseRotation_ = transform().localRotationDegrees() - appliedRotation_;
    appliedRotation_ = 0;
    current_ = state;
    time_ = 0;
    playing_ = true;
    Apply();
}

void Animator::OnEnable() {
    if (!defaultState.empty()) Play(defaultState);
}

void Animator::Update() {
    if (!playing_) return;
    const State* s = Find(current_);
    if (!s) {
        playing_ = false;
        return;
    }
    time_ += scene().time().deltaTime;
    float length = s->keys.empty() ? 0 : s->keys.back().t;
    // A looping state wraps: with a length of 2, time 2.5 becomes 0.5. Otherwise time stops at the
    // last key, which the Apply below still shows.
    if (s->loop) {
        if (length > 0) time_ = std::fmod(time_, length);
    } else if (time_ >= length) {
        time_ = length;
        playing_ = false;
    }
    Apply();
}

void Animator::Apply() {
    const State* s = Find(current_);
    if (!s || s->keys.empty()) return;
    const auto& keys = s->keys;
    // Stays the last key when time is at or past it, since the loop then finds no later key.
    Key k = keys.back();
    if (time_ <= keys.front().t) {
        k = keys.front();
    } else {
        for (size_t i = 1; i < keys.size(); ++i) {
            if (time_ < keys[i].t) {
                const Key& a = keys[i - 1];
                const Key& b = keys[i];
                // Keys at 1 and 3 with time 1.5 give u = 0.25, so a scale going from 1 to 2 reads
                // 1.25.
                float u = b.t > a.t ? (time_ - a.t) / (b.t - a.t) : 1.0f;
                k.scale = a.scale + (b.scale - a.scale) * u;
                k.rotation = a.rotation + (b.rotation - a.rotation) * u;
                k.color = Color::Lerp(a.color, b.color, u);
                break;
            }
        }
    }
    if (s->animatesScale) transform().setLocalScale(k.scale);
    if (s->animatesRotation) {
        transform().setLocalRotationDegrees(baseRotation_ + k.rotation);
        appliedRotation_ = k.rotation;
    }
    if (s->animatesColor) {
        if (auto* sr = GetComponent<SpriteRenderer>())
            sr->color = k.color;
        else if (auto* img = GetComponent<Image>())
            img->color = k.color;
    }
}

}  // namespace engine
