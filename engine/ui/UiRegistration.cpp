/*
 * Connects the UI components to JSON templates. RegisterUiTypes tells the TypeRegistry which
 * fields a template may set and which methods a binding may name; the ClickBinding codec uses that
 * same registry to turn an onClick entry into a callable, and the Button setter hands these
 * callables to the button. A component type and its methods must therefore be registered before a
 * template that binds to them is read.
 */
#include "engine/ui/UiRegistration.h"

#include "engine/content/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

using nlohmann::json;

// Resolves in dependency order: path to object, type name to registry entry, entry to a component
// on that object, then method name to a binder. Each step uses the previous result without a
// further check, so this relies on Fail not returning.
void FieldCodec<ClickBinding>::Read(const json& j, ClickBinding& out, FieldContext& ctx) {
    const std::string what = "a binding {\"target\", \"component\", \"method\", \"arg\"}";
    if (!j.is_object()) ctx.Fail(what, j);
    OnlyKeys(j, {"target", "component", "method", "arg"}, "a binding", ctx);
    std::string path = RequiredString(j, "target", "a binding", ctx);
    std::string type = RequiredString(j, "component", "a binding", ctx);
    std::string method = RequiredString(j, "method", "a binding", ctx);

    ctx.Enter("target");
    SceneObject* target = ctx.FindObject(path);
    if (!target) ctx.Fail("the path of an object in this template", j["target"]);
    ctx.Leave();

    ctx.Enter("component");
    const TypeRegistry::TypeInfo* info = TypeRegistry::Get().Find(type);
    if (!info) ctx.Fail("a registered component type", j["component"]);
    Component* component = nullptr;
    // An object may hold several matches; the first in component order is bound.
    for (auto& c : target->components())
        if (info->is(c.get())) {
            component = c.get();
            break;
        }
    if (!component) ctx.Fail("a component that \"" + path + "\" has", j["component"]);
    ctx.Leave();

    auto m = info->methods.find(method);
    if (m == info->methods.end()) {
        std::string list;
        // For Image the list reads "SetNativeSize"; a type with no registered methods gives
        // "none".
        for (auto& [name, unused] : info->methods) list += (list.empty() ? "" : ", ") + name;
        ctx.Enter("method");
        ctx.Fail("a method of " + type + " registered for binding (" +
                     (list.empty() ? std::string("none") : list) + ")",
                 j["method"]);
    }
    // An arg that is present is passed on even when it is JSON null; only a missing key gives the
    // binder nullptr.
    if (j.contains("arg")) {
        ctx.Enter("arg");
        out.call = m->second.bind(*component, &j["arg"], ctx);
        ctx.Leave();
    } else {
        out.call = m->second.bind(*component, nullptr, ctx);
    }
}

void RegisterUiTypes() {
    RegisterEnum<TextAlign>({{"Left", static_cast<int>(TextAlign::Left)},
                             {"Center", static_cast<int>(TextAlign::Center)},
                             {"Right", static_cast<int>(TextAlign::Right)}});
    TypeRegistry& r = TypeRegistry::Get();

    r.Register<Canvas>("Canvas")
        .Field("referenceResolution", &Canvas::referenceResolution, kPositive)
        .Field("sortingOrder", &Canvas::sortingOrder);

    // Anchors and pivot carry no range, so a template may put them outside 0 to 1, beyond the
    // rectangle's edges.
    r.Register<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("fillScreen", &RectTransform::fillScreen);

    // color and raycastTarget are declared in Graphic, so As adapts their member pointers to the
    // type being registered.
    r.Register<Image>("Image")
        .Field("sprite", &Image::sprite)
        .Field("color", As<Image>(&Graphic::color))
        .Field("raycastTarget", As<Image>(&Graphic::raycastTarget))
        .Field("preserveAspect", &Image::preserveAspect)
        .Method("SetNativeSize", &Image::SetNativeSize);

    r.Register<Label>("Label")
        .Field("text", &Label::text)
        .Field("fontSize", &Label::fontSize, Range{1, Label::kMaxFontSize})
        .Field("color", As<Label>(&Graphic::color))
        .Field("raycastTarget", As<Label>(&Graphic::raycastTarget))
        .Field("alignment", &Label::alignment)
        .Field("growsDown", &Label::growsDown)
        .Field("bold", &Label::bold)
        .Method("setText", &Label::setText);

    // onClick goes through a setter because each entry becomes an AddBinding call, in list order,
    // rather than a value stored in a member.
    r.Register<Button>("Button")
        .Field("color", As<Button>(&Graphic::color))
        .Field("interactable", &Button::interactable)
        .Setter<std::vector<ClickBinding>>("onClick",
                                           [](Button& b, const std::vector<ClickBinding>& list) {
                                               for (const ClickBinding& c : list)
                                                   b.AddBinding(c.call);
                                           });

    r.Register<ScrollRect>("ScrollRect")
        .Field("content", &ScrollRect::content)
        .Field("scroll", &ScrollRect::scroll);

    // Spacing has no range, so a negative value, which makes cells overlap, is accepted.
    r.Register<GridLayout>("GridLayout")
        .Field("cellSize", &GridLayout::cellSize, kPositive)
        .Field("spacing", &GridLayout::spacing)
        .Field("columns", &GridLayout::columns, Range{1, 1000})
        .Field("paddingTop", &GridLayout::paddingTop)
        .Method("Layout", &GridLayout::Layout);
}

}  // namespace engine
