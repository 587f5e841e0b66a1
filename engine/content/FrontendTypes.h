#pragma once
// Template support for the render, UI and audio components: their registration with the
// TypeRegistry and the codecs of their structured fields.
#include <functional>

#include "engine/content/FieldCodec.h"
#include "engine/render/Animator.h"

namespace engine {

/// Registers Camera, SpriteRenderer, LineRenderer, ParticleEffect, Animator, Canvas,
/// RectTransform, Image, Label, Button, ScrollRect, GridLayout and AudioSource, with their
/// fields (named as the members) and the methods bindings may call. Idempotent.
void RegisterFrontendTypes();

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

/// One entry of a Button's "onClick": {"target": object path, "component": type name,
/// "method": a method registered for binding, "arg": its argument if it takes one}.
struct ClickBinding {
    std::function<void()> call;
};

template <>
struct FieldCodec<ClickBinding> {
    static void Read(const nlohmann::json& j, ClickBinding& out, FieldContext& ctx);
};

}  // namespace engine
