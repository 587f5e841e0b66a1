#pragma once
// The audible back end: SDL_mixer at 44.1 kHz, mono (the game's sounds all are).
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

class SdlSubsystem;

/// Sources (music, loops) each play on a channel of their own out of kSourceChannels reserved
/// ones; one-shots take any other free channel and are dropped when none is free. Decoded
/// clips are kept by file for the back end's life, but for those longer than kKeptSeconds (the
/// music): they are decoded when they first play, not preloaded, and let go once the source
/// playing them is stopped and no channel plays them, so one screen's music is not held while
/// another's plays.
class SdlMixerBackend : public AudioBackend {
public:
    static constexpr int kChannels = 32;
    static constexpr int kSourceChannels = 8;
    static constexpr double kKeptSeconds = 5;

    /// Opens the audio device; null (logged) when it cannot.
    static std::unique_ptr<SdlMixerBackend> Open();
    /// Makes SDL_mixer the current back end, or keeps the silent one when the device cannot
    /// open (logged once per run). Returns whether sound is audible.
    static bool Install();

    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    int Play(const AudioClip& clip, bool loop, float volume) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    bool IsPlaying(int voice) const override;
    void PlayOneShot(const AudioClip& clip, float volume) override;
    void Preload(const AudioClip& clip) override;
    /// Decoded clips held right now.
    size_t heldClips() const { return chunks_.size(); }

private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* c) const;
    };
    SdlMixerBackend();
    Mix_Chunk* Chunk(const AudioClip& clip);
    /// Lets a long clip's decoded samples go if no channel plays them.
    void ReleaseIfLong(const std::string& path);
    void LogOnce(const std::string& key, const std::string& text);

    std::unique_ptr<SdlSubsystem> audio_;
    bool open_ = false;
    std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>> chunks_;
    std::map<int, int> channelOf_;       // voice -> reserved channel
    std::map<int, std::string> pathOf_;  // voice -> the file it plays
    std::set<std::string> longClips_;    // files longer than kKeptSeconds
    std::map<std::string, bool> logged_;
};

}  // namespace engine
