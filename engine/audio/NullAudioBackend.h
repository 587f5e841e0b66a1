#pragma once
// The silent back end: keeps what was played in memory, timed by the game clock.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class NullAudioBackend : public AudioBackend {
public:
    struct Voice {
        std::string clip;  // clip name
        float length = 0;  // seconds
        bool loop = false;
        float volume = 1;
        double start = 0;  // clock time it began
    };
    struct OneShot {
        std::string clip;
        float volume = 1;
        double at = 0;
    };

    /// Seconds; defaults to the current scene's unscaled time (0 without a scene), so a voice
    /// lasts as long in a headless run as it would when heard.
    std::function<double()> clock;

    NullAudioBackend();

    int Play(const AudioClip& clip, bool loop, float volume) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    bool IsPlaying(int voice) const override;
    void PlayOneShot(const AudioClip& clip, float volume) override;

    /// Voices not stopped yet (finished ones stay until stopped), by voice number.
    const std::map<int, Voice>& voices() const { return voices_; }
    const Voice* voice(int id) const;
    const std::vector<OneShot>& oneShots() const { return oneShots_; }
    /// How many times Play was called.
    int playCount() const { return playCount_; }

private:
    std::map<int, Voice> voices_;
    std::vector<OneShot> oneShots_;
    int playCount_ = 0;
};

}  // namespace engine
