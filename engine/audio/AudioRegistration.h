#pragma once
// Template support for the audio components: AudioSource's registration with the TypeRegistry
// and the codec of clip fields.
#include "engine/audio/AudioClip.h"
#include "engine/content/FieldCodec.h"

namespace engine {

/// Registers AudioSource with its fields and the methods bindings may call. Idempotent.
void RegisterAudioTypes();

/// A clip name or null. Clips are made at build time, so a missing one plays nothing.
template <>
struct FieldCodec<AudioClip> {
    static void Read(const nlohmann::json& j, AudioClip& out, FieldContext& ctx);
};

}  // namespace engine
