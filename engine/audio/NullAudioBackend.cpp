/*
 * Records voices and one-shots with their start times instead of making sound. Nothing runs in the
 * background: whether a voice still plays is worked out from the clock when asked.
 */
#include "engine/audio/NullAudioBackend.h"

#include "engine/core/Scene.h"

namespace engine {

NullAudioBackend::NullAudioBackend()
    : clock([] { return Scene::HasCurrent() ? Scene::Current().time().unscaledTime : 0.0; }) {}

int NullAudioBackend::Play(const AudioClip& clip, bool loop, float volume) {
    if (!clip) return 0;
    ++playCount_;
    int id = NextVoice();
    voices_[id] = {clip->name, clip->length, loop, volume, clock ? clock() : 0.0};
    return id;
}

void NullAudioBackend::Stop(int voice) { voices_.erase(voice); }

void NullAudioBackend::SetVolume(int voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

bool NullAudioBackend::IsPlaying(int voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    const Voice& v = it->second;
    // A 2 second voice started at 10 has ended at 12 exactly, though its entry stays in the map.
    // With an empty clock both times are 0, so a voice of positive length plays until stopped.
    return v.loop || (clock ? clock() : 0.0) - v.start < v.length;
}

void NullAudioBackend::PlayOneShot(const AudioClip& clip, float volume) {
    if (clip) oneShots_.push_back({clip->name, volume, clock ? clock() : 0.0});
}

const NullAudioBackend::Voice* NullAudioBackend::voice(int id) const {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}

}  // namespace engine
