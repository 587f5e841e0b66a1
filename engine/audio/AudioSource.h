#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

/// Plays a clip (music) and overlapping one-shots (effects) through AudioBackend::Current().
/// Mute keeps the clip running silently. Audio runs in unscaled time. Changes to volume and
/// mute reach the playing clip on the next Update. With playOnAwake the clip starts each time
/// the source becomes enabled and active; disabling or destroying the source stops it. A clip
/// playing when another back end is installed (a sound device that opened late) starts again
/// in it.
class AudioSource : public Behaviour {
public:
    AudioClip clip;
    bool loop = false;
    float volume = 1;  // 0..1
    bool mute = false;
    bool playOnAwake = false;

    void Play();
    void Stop();
    /// Plays `c` once on top of whatever else this source plays; `volume` applies too.
    void PlayOneShot(const AudioClip& c, float volumeScale = 1);
    bool isPlaying() const;
    /// Seconds into the clip.
    float time() const { return time_; }
    /// How many one-shots have been started (for reports and tests).
    int oneShotCount() const { return oneShots_; }
    const std::string& lastOneShot() const { return lastOneShot_; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool playing_ = false;
    float time_ = 0;
    int oneShots_ = 0;
    std::string lastOneShot_;
    int channel_ = -1;      // the back end's voice
    uint64_t backend_ = 0;  // AudioBackend::Generation() when the voice was started
    float sentVolume_ = -1;
};

}  // namespace engine
