#include "engine/audio/SdlMixerBackend.h"

#include <algorithm>
#include <string>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/platform/Log.h"
#include "engine/platform/SdlSubsystem.h"
#include "engine/platform/SharedLibrary.h"

namespace engine {

namespace {
constexpr int kRate = 44100;    // samples per second
constexpr int kSamples = 1024;  // per buffer
// Every sound of the game is mono: mixed as it is, each decoded clip takes half the memory it
// would in stereo, and SDL spreads the mix over the device's own channels.
constexpr int kChannelsMixed = 1;
constexpr int kAllowedChanges = SDL_AUDIO_ALLOW_FREQUENCY_CHANGE;

int MixVolume(float v) {
    return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

#if defined(__APPLE__)
constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.0.dylib";
#else
constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";
#endif

// SDL_mixer, loaded when the sound device is first opened: with its decoders it is some thirty
// libraries, which would otherwise all be loaded and linked before the game could start.
struct Mixer {
    decltype(&Mix_OpenAudioDevice) openAudioDevice = nullptr;
    decltype(&Mix_CloseAudio) closeAudio = nullptr;
    decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&Mix_ReserveChannels) reserveChannels = nullptr;
    decltype(&Mix_LoadWAV_RW) loadWavRw = nullptr;
    decltype(&Mix_FreeChunk) freeChunk = nullptr;
    decltype(&Mix_PlayChannelTimed) playChannelTimed = nullptr;
    decltype(&Mix_HaltChannel) haltChannel = nullptr;
    decltype(&Mix_Playing) playing = nullptr;
    decltype(&Mix_Volume) volume = nullptr;
    decltype(&Mix_GetChunk) getChunk = nullptr;
    std::string error;  // why it could not be loaded, if it could not
};

// Loaded by the first call (on whatever thread) and kept for the rest of the process. Open
// makes the first call and goes no further when a function is missing. The browser build links
// SDL_mixer in.
const Mixer& Mix() {
    static const Mixer mixer = [] {
        Mixer m;
#ifdef __EMSCRIPTEN__
        m.openAudioDevice = &Mix_OpenAudioDevice;
        m.closeAudio = &Mix_CloseAudio;
        m.allocateChannels = &Mix_AllocateChannels;
        m.reserveChannels = &Mix_ReserveChannels;
        m.loadWavRw = &Mix_LoadWAV_RW;
        m.freeChunk = &Mix_FreeChunk;
        m.playChannelTimed = &Mix_PlayChannelTimed;
        m.haltChannel = &Mix_HaltChannel;
        m.playing = &Mix_Playing;
        m.volume = &Mix_Volume;
        m.getChunk = &Mix_GetChunk;
        return m;
#endif
        SharedLibrary lib(kMixerLibrary);
        if (!lib.ok()) {
            m.error = "cannot load SDL_mixer: " + lib.error();
            return m;
        }
        lib.Bind(m.openAudioDevice, "Mix_OpenAudioDevice");
        lib.Bind(m.closeAudio, "Mix_CloseAudio");
        lib.Bind(m.allocateChannels, "Mix_AllocateChannels");
        lib.Bind(m.reserveChannels, "Mix_ReserveChannels");
        lib.Bind(m.loadWavRw, "Mix_LoadWAV_RW");
        lib.Bind(m.freeChunk, "Mix_FreeChunk");
        lib.Bind(m.playChannelTimed, "Mix_PlayChannelTimed");
        lib.Bind(m.haltChannel, "Mix_HaltChannel");
        lib.Bind(m.playing, "Mix_Playing");
        lib.Bind(m.volume, "Mix_Volume");
        lib.Bind(m.getChunk, "Mix_GetChunk");
        if (!lib.missing().empty())
            m.error = std::string(kMixerLibrary) + " lacks " + lib.missing();
        return m;
    }();
    return mixer;
}

}  // namespace

void SdlMixerBackend::ChunkDeleter::operator()(Mix_Chunk* c) const { Mix().freeChunk(c); }

SdlMixerBackend::SdlMixerBackend() = default;

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open() {
    std::unique_ptr<SdlMixerBackend> b(new SdlMixerBackend());
    b->audio_ = std::make_unique<SdlSubsystem>(SDL_INIT_AUDIO);
    if (!b->audio_->ok()) {
        Log::Error(std::string("audio: SDL audio could not start: ") + SDL_GetError());
        return nullptr;
    }
    // The device is tried first: where there is none (a server, a virtual machine), SDL_mixer's
    // libraries are not loaded for nothing.
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = MIX_DEFAULT_FORMAT;
    want.channels = kChannelsMixed;
    want.samples = kSamples;
    const SDL_AudioDeviceID probe =
        SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, kAllowedChanges);
    if (probe == 0) {
        Log::Error(std::string("audio: no sound device opens: ") + SDL_GetError());
        return nullptr;
    }
    SDL_CloseAudioDevice(probe);
    if (const std::string& error = Mix().error; !error.empty()) {
        Log::Error("audio: " + error);
        return nullptr;
    }
    if (Mix().openAudioDevice(kRate, MIX_DEFAULT_FORMAT, kChannelsMixed, kSamples, nullptr,
                              kAllowedChanges) != 0) {
        Log::Error(std::string("audio: Mix_OpenAudioDevice failed: ") + Mix_GetError());
        return nullptr;
    }
    b->open_ = true;
    if (Mix().allocateChannels(kChannels) != kChannels)
        Log::Error(std::string("audio: Mix_AllocateChannels failed: ") + Mix_GetError());
    if (Mix().reserveChannels(kSourceChannels) != kSourceChannels)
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
        Mix().haltChannel(-1);
        chunks_.clear();
        Mix().closeAudio();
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
    slot.reset(Mix().loadWavRw(SDL_RWFromFile(clip->path.c_str(), "rb"), 1));
    if (!slot)
        LogOnce("load:" + clip->path, "audio: cannot load " + clip->path + ": " + Mix_GetError());
    return slot.get();
}

void SdlMixerBackend::Preload(const AudioClip& clip) {
    if (clip && clip->length <= kKeptSeconds) Chunk(clip);
}

void SdlMixerBackend::ReleaseIfLong(const std::string& path) {
    auto it = chunks_.find(path);
    if (it == chunks_.end() || !it->second || !longClips_.count(path)) return;
    for (int c = 0; c < kChannels; ++c)
        if (Mix().playing(c) && Mix().getChunk(c) == it->second.get()) return;
    chunks_.erase(it);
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
        } else if (!Mix().playing(c)) {
            channelOf_.erase(holder);
            channel = c;
        }
    }
    if (channel < 0) {
        LogOnce("sources", "audio: more than " + std::to_string(kSourceChannels) +
                               " sources at once; " + clip->name + " is not played");
        return 0;
    }
    Mix().volume(channel, MixVolume(volume));
    if (Mix().playChannelTimed(channel, chunk, loop ? -1 : 0, -1) < 0) {
        LogOnce("play", std::string("audio: Mix_PlayChannel failed: ") + Mix_GetError());
        return 0;
    }
    int voice = NextVoice();
    channelOf_[voice] = channel;
    pathOf_[voice] = clip->path;
    if (clip->length > kKeptSeconds) longClips_.insert(clip->path);
    return voice;
}

void SdlMixerBackend::Stop(int voice) {
    auto it = channelOf_.find(voice);
    if (it == channelOf_.end()) return;
    Mix().haltChannel(it->second);
    channelOf_.erase(it);
    if (auto path = pathOf_.find(voice); path != pathOf_.end()) {
        const std::string stopped = path->second;
        pathOf_.erase(path);
        ReleaseIfLong(stopped);
    }
}

void SdlMixerBackend::SetVolume(int voice, float volume) {
    if (auto it = channelOf_.find(voice); it != channelOf_.end())
        Mix().volume(it->second, MixVolume(volume));
}

bool SdlMixerBackend::IsPlaying(int voice) const {
    auto it = channelOf_.find(voice);
    return it != channelOf_.end() && Mix().playing(it->second) != 0;
}

void SdlMixerBackend::PlayOneShot(const AudioClip& clip, float volume) {
    if (volume <= 0) return;  // muted: nothing to hear
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return;
    // Pick the channel first so its volume is set before the sound starts.
    int channel = -1;
    for (int c = kSourceChannels; c < kChannels && channel < 0; ++c)
        if (!Mix().playing(c)) channel = c;
    if (channel < 0) return;  // every effect channel busy: this one is dropped
    Mix().volume(channel, MixVolume(volume));
    if (Mix().playChannelTimed(channel, chunk, 0, -1) < 0)
        LogOnce("oneshot", std::string("audio: Mix_PlayChannel failed: ") + Mix_GetError());
}

}  // namespace engine
