#pragma once
#include <cstdint>
// Where sound goes: the silent in-memory back end (default, headless) or the SDL_mixer one.
#include <memory>

#include "engine/audio/AudioClip.h"

namespace engine {

/// Voices are handles to sounds started with Play; 0 means nothing is playing. Voice numbers
/// are unique for the run across back ends, so a voice of a replaced back end is simply over.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    /// Starts a clip on a voice of its own; volume 0..1. Returns 0 when nothing can play.
    virtual int Play(const AudioClip& clip, bool loop, float volume) = 0;
    /// Ends a voice; unknown or ended voices are ignored.
    virtual void Stop(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    /// A looping voice plays until stopped; another until its clip has played through.
    virtual bool IsPlaying(int voice) const = 0;
    /// A fire-and-forget effect on top of everything else.
    virtual void PlayOneShot(const AudioClip& clip, float volume) = 0;
    /// Decodes a clip ahead of its first play, so that playing it later does not stall.
    virtual void Preload(const AudioClip& /*clip*/) {}

    /// The installed back end; the silent one until another is set.
    static AudioBackend& Current();
    /// Installs a back end; null reinstalls a fresh silent one. The previous one is destroyed.
    /// Sources that were playing carry on in the new one (AudioSource).
    static void SetCurrent(std::unique_ptr<AudioBackend> backend);
    /// Counts the installs, so that a voice can tell the back end it was started in.
    static uint64_t Generation();

protected:
    static int NextVoice();
};

}  // namespace engine
