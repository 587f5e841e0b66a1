#include "engine/audio/SdlMixerBackend.h"

#include <algorithm>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/platform/Log.h"
#include "engine/platform/SdlSubsystem.h"

namespace engine {

namespace {
int MixVolume(float v) {
    return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}
}  // namespace

void SdlMixerBackend::ChunkDeleter::operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }

SdlMixerBackend::SdlMixerBackend() = default;

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open() {
    std::unique_ptr<SdlMixerBackend> b(new SdlMixerBackend());
    b->audio_ = std::make_unique<SdlSubsystem>(SDL_INIT_AUDIO);
    if (!b->audio_->ok()) {
        Log::Error(std::string("audio: SDL audio could not start: ") + SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Error(std::string("audio: Mix_OpenAudio failed: ") + Mix_GetError());
        return nullptr;
    }
    b->open_ = true;
    if (Mix_AllocateChannels(kChannels) != kChannels)
        Log::Error(std::string("audio: Mix_AllocateChannels failed: ") + Mix_GetError());
    if (Mix_ReserveChannels(kSourceChannels) != kSourceChannels)
        Log::Error(std::string("audio: Mix_ReserveChannels failed: ") + Mix_GetError());
    return b;
}

bool SdlMixerBackend::Install() {
    static bool reported = false;
    auto backend = Open();
    if (!backend) {
        if (!reported) Log::Info("audio: no audio device, playing silently");
        reported = true;
        AudioBackend::SetCurrent(nullptr);
        return false;
    }
    AudioBackend::SetCurrent(std::move(backend));
    return true;
}

SdlMixerBackend::~SdlMixerBackend() {
    if (open_) {
        Mix_HaltChannel(-1);
        chunks_.clear();
        Mix_CloseAudio();
    }
}

void SdlMixerBackend::LogOnce(const std::string& key, const std::string& text) {
    if (!logged_[key]) Log::Error(text);
    logged_[key] = true;
}

Mix_Chunk* SdlMixerBackend::Chunk(const AudioClip& clip) {
    if (!clip || clip->path.empty()) return nullptr;  // a clip whose file was never made
    if (auto it = chunks_.find(clip->path); it != chunks_.end()) return it->second.get();
    auto& slot = chunks_[clip->path];
    slot.reset(Mix_LoadWAV(clip->path.c_str()));
    if (!slot)
        LogOnce("load:" + clip->path, "audio: cannot load " + clip->path + ": " + Mix_GetError());
    return slot.get();
}

int SdlMixerBackend::Play(const AudioClip& clip, bool loop, float volume) {
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return 0;
    // A reserved channel no live voice holds; finished voices give theirs up.
    int channel = -1;
    for (int c = 0; c < kSourceChannels && channel < 0; ++c) {
        auto holder = std::find_if(channelOf_.begin(), channelOf_.end(),
                                   [c](auto& p) { return p.second == c; });
        if (holder == channelOf_.end()) {
            channel = c;
        } else if (!Mix_Playing(c)) {
            channelOf_.erase(holder);
            channel = c;
        }
    }
    if (channel < 0) {
        LogOnce("sources", "audio: more than " + std::to_string(kSourceChannels) +
                               " sources at once; " + clip->name + " is not played");
        return 0;
    }
    Mix_Volume(channel, MixVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        LogOnce("play", std::string("audio: Mix_PlayChannel failed: ") + Mix_GetError());
        return 0;
    }
    int voice = NextVoice();
    channelOf_[voice] = channel;
    return voice;
}

void SdlMixerBackend::Stop(int voice) {
    auto it = channelOf_.find(voice);
    if (it == channelOf_.end()) return;
    Mix_HaltChannel(it->second);
    channelOf_.erase(it);
}

void SdlMixerBackend::SetVolume(int voice, float volume) {
    if (auto it = channelOf_.find(voice); it != channelOf_.end())
        Mix_Volume(it->second, MixVolume(volume));
}

bool SdlMixerBackend::IsPlaying(int voice) const {
    auto it = channelOf_.find(voice);
    return it != channelOf_.end() && Mix_Playing(it->second) != 0;
}

void SdlMixerBackend::PlayOneShot(const AudioClip& clip, float volume) {
    if (volume <= 0) return;  // muted: nothing to hear
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return;
    // Pick the channel first so its volume is set before the sound starts.
    int channel = -1;
    for (int c = kSourceChannels; c < kChannels && channel < 0; ++c)
        if (!Mix_Playing(c)) channel = c;
    if (channel < 0) return;  // every effect channel busy: this one is dropped
    Mix_Volume(channel, MixVolume(volume));
    if (Mix_PlayChannel(channel, chunk, 0) < 0)
        LogOnce("oneshot", std::string("audio: Mix_PlayChannel failed: ") + Mix_GetError());
}

}  // namespace engine
