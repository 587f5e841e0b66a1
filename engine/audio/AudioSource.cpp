/*
 * Keeps one voice of the current back end in step with the component's fields and enabled state.
 * Play starts the voice and stores its number together with the back end's generation, Update
 * advances the time and notices when the voice has ended, and Stop forgets it. A number belongs to
 * the generation it was started in, so the two generations are compared before the voice is
 * stopped or queried. One-shots leave this state alone.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
// Clamped after scaling, so volume 0.5 with scale 3 gives 1, not 1.5.
float Audible(const AudioSource& s, float scale = 1) {
    return s.mute ? 0.0f : std::clamp(s.volume * scale, 0.0f, 1.0f);
}
}  // namespace

// Playback on awake starts in OnEnable, so a source that is switched off and on plays again.
void AudioSource::Awake() {}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::Play() {
    AudioBackend& backend = AudioBackend::Current();
    if (channel_ > 0 && backend_ == AudioBackend::Generation()) backend.Stop(channel_);
    channel_ = -1;
    backend_ = AudioBackend::Generation();
    time_ = 0;
    // Set before the back end answers: if it returns no voice, the next Update clears the flag.
    playing_ = static_cast<bool>(clip);
    if (!playing_) return;
    sentVolume_ = Audible(*this);
    channel_ = backend.Play(clip, loop, sentVolume_);
}

void AudioSource::Stop() {
    if (channel_ > 0 && backend_ == AudioBackend::Generation())
        AudioBackend::Current().Stop(channel_);
    channel_ = -1;
    playing_ = false;
    time_ = 0;
}

void AudioSource::PlayOneShot(const AudioClip& c, float volumeScale) {
    if (!c) return;
    ++oneShots_;
    lastOneShot_ = c->name;
    AudioBackend::Current().PlayOneShot(c, Audible(*this, volumeScale));
}

bool AudioSource::isPlaying() const {
    if (playing_ && backend_ != AudioBackend::Generation()) return true;  // restarts at Update
    return playing_ && channel_ > 0 && AudioBackend::Current().IsPlaying(channel_);
}

void AudioSource::Update() {
    if (!playing_) return;
    if (backend_ != AudioBackend::Generation()) {
        // Another back end came in: the clip starts over there.
        float at = time_;
        Play();
        time_ = at;
        return;
    }
    AudioBackend& backend = AudioBackend::Current();
    if (channel_ <= 0 || !backend.IsPlaying(channel_)) {
        playing_ = false;
        return;
    }
    time_ += scene().time().unscaledDeltaTime;
    // A 4 second clip at 4.5 goes on at 0.5 when looping and otherwise stays at 4. Length 0 is
    // excluded because fmod by 0 gives NaN.
    if (clip && clip->length > 0 && time_ >= clip->length)
        time_ = loop ? std::fmod(time_, clip->length) : clip->length;
    float v = Audible(*this);
    if (v != sentVolume_) {
        sentVolume_ = v;
        backend.SetVolume(channel_, v);
    }
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
