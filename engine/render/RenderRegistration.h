#pragma once
// Template support for the render components: their registration with the TypeRegistry and the
// codecs of their structured fields.
#include "engine/content/FieldCodec.h"
#include "engine/render/Animator.h"
#include "engine/render/Sprite.h"

namespace engine {

/// Registers Camera, SpriteRenderer, LineRenderer, ParticleEffect and Animator, with their
/// fields (named as the members) and the methods bindings may call. Idempotent.
void RegisterRenderTypes();

/// A sprite resource name ("sprites/hero.svg") or null; a missing sprite is a content fault.
template <>
struct FieldCodec<Sprite> {
    static void Read(const nlohmann::json& j, Sprite& out, FieldContext& ctx);
};

/// {"t": seconds, "scale": s or [x, y], "rotation": degrees, "color": colour}; all but t optional.
template <>
struct FieldCodec<Animator::Key> {
    static void Read(const nlohmann::json& j, Animator::Key& out, FieldContext& ctx);
};

/// {"name", "loop", "keys": [...]}: keys in increasing t. The state drives only the channels
/// (scale, rotation, color) that at least one of its keys names.
template <>
struct FieldCodec<Animator::State> {
    static void Read(const nlohmann::json& j, Animator::State& out, FieldContext& ctx);
};

}  // namespace engine
