#include "engine/audio/AudioRegistration.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/TypeRegistry.h"

namespace engine {

using nlohmann::json;

void FieldCodec<AudioClip>::Read(const json& j, AudioClip& out, FieldContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    if (!j.is_string()) ctx.Fail("a clip name or null", j);
    // Clips are made at build time: a missing file is not a content fault, it plays nothing.
    out = AudioClips::Load(j.get<std::string>());
}

void RegisterAudioTypes() {
    TypeRegistry& r = TypeRegistry::Get();
    r.Register<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("volume", &AudioSource::volume, Range{0, 1})
        .Field("mute", &AudioSource::mute)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop);
}

}  // namespace engine
