#pragma once
// Template support for the UI components: their registration with the TypeRegistry and the
// codec of a button's click bindings.
#include <functional>

#include "engine/content/FieldCodec.h"
#include "engine/render/RenderRegistration.h"

namespace engine {

/// Registers Canvas, RectTransform, Image, Label, Button, ScrollRect and GridLayout, with their
/// fields (named as the members) and the methods bindings may call. Idempotent.
void RegisterUiTypes();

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
