/*
 * Turns JSON values into animation keys, animation states and click bindings, and tells the
 * TypeRegistry which fields and methods of the render, UI and audio components a template may use.
 * The codecs nest: a state reads its keys as an array, and that array calls the key codec for each
 * element. A click binding looks up another object and component of the same instantiation, so it
 * can only be read once those objects exist. RegisterFrontendTypes has to run before a template
 * naming one of these component types is loaded, because type lookup goes through the registry.
 */
#include "engine/content/FrontendTypes.h"

#include <set>

#include "engine/audio/AudioSource.h"
#include "engine/content/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

using nlohmann::json;

namespace {

void OnlyKeys(const json& j, const std::set<std::string>& allowed, const std::string& what,
              FieldContext& ctx) {
    // Stops at the first key that is not allowed. The message lists the allowed keys in the set's
    // alphabetical order, so an animation key is reported with "color, rotation, scale, t".
    for (auto& [key, value] : j.items()) {
        if (allowed.count(key)) continue;
        std::string list;
        for (auto& k : allowed) list += (list.empty() ? "" : ", ") + k;
        ctx.Fail(what + " with only " + list, j);
    }
}

template <class V>
void ReadMember(const json& j, const char* key, V& out, FieldContext& ctx) {
    // The member must exist: indexing a const json object with a missing key is undefined, so
    // callers test contains first. When the read throws, Leave is skipped and the key stays on the
    // context's path, which does no harm as long as the failed read is given up as a whole.
    ctx.Enter(key);
    FieldCodec<V>::Read(j[key], out, ctx);
    ctx.Leave();
}

std::string RequiredString(const json& j, const char* key, const std::string& what,
                           FieldContext& ctx) {
    // The contains test comes first because the const index after it needs an existing key. The
    // message shows the whole object rather than the member, which may not be there to show.
    if (!j.contains(key) || !j[key].is_string())
        ctx.Fail(what + " with a \"" + key + "\" string", j);
    return j[key].get<std::string>();
}

// A member of a base class, as a member of T, for TypeRegistry::Builder<T>::Field.
template <class T, class B, class F>
F T::*As(F B::*member) {
    // The type of &Image::color is a pointer to a member of Graphic, where color is declared, and
    // template deduction does not convert it to a member of Image. The cast makes that conversion
    // explicit.
    return static_cast<F T::*>(member);
}

}  // namespace

void FieldCodec<Animator::Key>::Read(const json& j, Animator::Key& out, FieldContext& ctx) {
    const char* what = "an animation key {\"t\", \"scale\", \"rotation\", \"color\"}";
    if (!j.is_object() || !j.contains("t")) ctx.Fail(what, j);
    // Members left out keep whatever out held before. ReadArray passes a fresh value for each
    // element, so there they keep the defaults of Animator::Key.
    OnlyKeys(j, {"t", "scale", "rotation", "color"}, "an animation key", ctx);
    ReadMember(j, "t", out.t, ctx);
    if (out.t < 0) {
        // ReadMember has already left "t", so it is entered again to make the message point at the
        // time and not at the whole key. No Leave is needed because Fail throws.
        ctx.Enter("t");
        ctx.Fail("a time of 0 or more seconds", j["t"]);
    }
    if (j.contains("scale")) {
        // A single number scales both axes alike: 2 becomes {2, 2}. Anything else goes to the
        // vector codec, which reports a wrong shape itself.
        if (j["scale"].is_number()) {
            float both = 1;
            ReadMember(j, "scale", both, ctx);
            out.scale = {both, both};
        } else {
            ReadMember(j, "scale", out.scale, ctx);
        }
    }
    if (j.contains("rotation")) ReadMember(j, "rotation", out.rotation, ctx);
    if (j.contains("color")) ReadMember(j, "color", out.color, ctx);
}

void FieldCodec<Animator::State>::Read(const json& j, Animator::State& out, FieldContext& ctx) {
    const char* what = "an animation state {\"name\", \"loop\", \"keys\"}";
    if (!j.is_object()) ctx.Fail(what, j);
    OnlyKeys(j, {"name", "loop", "keys"}, "an animation state", ctx);
    out.name = RequiredString(j, "name", "an animation state", ctx);
    if (j.contains("loop")) ReadMember(j, "loop", out.loop, ctx);
    // The keys and the three flags are reset because out may hold an earlier state, and the flags
    // below are only ever switched on. A state without "keys" ends up with no keys and no animated
    // channel.
    out.keys.clear();
    out.animatesScale = out.animatesRotation = out.animatesColor = false;
    if (!j.contains("keys")) return;
    ReadMember(j, "keys", out.keys, ctx);
    // The parsed keys no longer tell an absent channel from one given its default value, so the
    // flags are taken from the JSON. The read above succeeded on an array, so both lists have the
    // same length and index i means the same key in each.
    const json& keys = j["keys"];
    for (size_t i = 0; i < out.keys.size(); ++i) {
        // Equal times pass and only a step back fails: 0, 0.5, 0.5 is accepted, while 0, 0.5, 0.4
        // fails with a path ending in keys/2.
        if (i > 0 && out.keys[i].t < out.keys[i - 1].t) {
            ctx.Enter("keys");
            ctx.Enter(std::to_string(i));
            ctx.Fail("keys in increasing t", keys[i]);
        }
        out.animatesScale |= keys[i].contains("scale");
        out.animatesRotation |= keys[i].contains("rotation");
        out.animatesColor |= keys[i].contains("color");
    }
}

void FieldCodec<ClickBinding>::Read(const json& j, ClickBinding& out, FieldContext& ctx) {
    const std::string what = "a binding {\"target\", \"component\", \"method\", \"arg\"}";
    if (!j.is_object()) ctx.Fail(what, j);
    OnlyKeys(j, {"target", "component", "method", "arg"}, "a binding", ctx);
    // All three names are checked for presence and type before any is looked up, so a malformed
    // binding is reported as such and not as an unknown object or type.
    std::string path = RequiredString(j, "target", "a binding", ctx);
    std::string type = RequiredString(j, "component", "a binding", ctx);
    std::string method = RequiredString(j, "method", "a binding", ctx);

    ctx.Enter("target");
    // Finds objects anywhere in the template, even ones listed after the button, because
    // Builder::SetFields reads fields only after the whole tree has been built.
    SceneObject* target = ctx.FindObject(path);
    if (!target) ctx.Fail("the path of an object in this template", j["target"]);
    ctx.Leave();

    ctx.Enter("component");
    const TypeRegistry::TypeInfo* info = TypeRegistry::Get().Find(type);
    if (!info) ctx.Fail("a registered component type", j["component"]);
    Component* component = nullptr;
    // Takes the first component that the type's own test accepts, so when an object has several
    // matching ones the binding goes to the earliest in its list.
    for (auto& c : target->components())
        if (info->is(c.get())) {
            component = c.get();
            break;
        }
    if (!component) ctx.Fail("a component that \"" + path + "\" has", j["component"]);
    ctx.Leave();

    // Only methods registered under the named type are looked up, so the same name registered for
    // another type does not count.
    auto m = info->methods.find(method);
    if (m == info->methods.end()) {
        std::string list;
        for (auto& [name, unused] : info->methods) list += (list.empty() ? "" : ", ") + name;
        ctx.Enter("method");
        ctx.Fail("a method of " + type + " registered for binding (" +
                     (list.empty() ? std::string("none") : list) + ")",
                 j["method"]);
    }
    if (j.contains("arg")) {
        ctx.Enter("arg");
        // The bind function receives the argument's JSON while "arg" is on the path, so a fault it
        // reports through the context points at the argument. A null pointer in the other branch
        // tells it that none was given.
        out.call = m->second.bind(*component, &j["arg"], ctx);
        ctx.Leave();
    } else {
        out.call = m->second.bind(*component, nullptr, ctx);
    }
}

void RegisterFrontendTypes() {
    // RegisterEnum replaces the whole list, so a second call leaves the same names. The enum codec
    // consults the list whenever it reads a value, so it must be filled before a Label's alignment
    // is read.
    RegisterEnum<TextAlign>({{"Left", static_cast<int>(TextAlign::Left)},
                             {"Center", static_cast<int>(TextAlign::Center)},
                             {"Right", static_cast<int>(TextAlign::Right)}});
    TypeRegistry& r = TypeRegistry::Get();

    // The range is tested on top of the field's codec: kPositive refuses 0, and for a vector field
    // it applies to each coordinate.
    r.Register<Camera>("Camera")
        .Field("orthographicSize", &Camera::orthographicSize, kPositive)
        .Field("rect", &Camera::rect)
        .Field("backgroundColor", &Camera::backgroundColor);

    r.Register<SpriteRenderer>("SpriteRenderer")
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("size", &SpriteRenderer::size, kPositive)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("tiled", &SpriteRenderer::tiled);

    r.Register<LineRenderer>("LineRenderer")
        .Setter<std::vector<Vec3>>("positions",
                                   [](LineRenderer& l, const std::vector<Vec3>& points) {
                                       // The count is set first so that every index passed to
                                       // SetPosition below lies within it. An empty list sets it
                                       // to 0 and the loop does nothing.
                                       l.setPositionCount(static_cast<int>(points.size()));
                                       for (size_t i = 0; i < points.size(); ++i)
                                           l.SetPosition(static_cast<int>(i), points[i]);
                                   })
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("startWidth", &LineRenderer::startWidth, kNonNegative)
        .Field("endWidth", &LineRenderer::endWidth, kNonNegative)
        .Field("colorGradient", &LineRenderer::colorGradient)
        .Field("materialName", &LineRenderer::materialName)
        .Field("sortingOrder", &LineRenderer::sortingOrder);

    // The upper limit of count comes from the component's own constant, so changing kMaxCount also
    // changes what templates may ask for.
    r.Register<ParticleEffect>("ParticleEffect")
        .Field("duration", &ParticleEffect::duration, kNonNegative)
        .Field("count", &ParticleEffect::count, Range{0, ParticleEffect::kMaxCount})
        .Field("speed", &ParticleEffect::speed)
        .Field("size", &ParticleEffect::size, kNonNegative)
        .Field("gravity", &ParticleEffect::gravity)
        .Field("startColor", &ParticleEffect::startColor)
        .Field("endColor", &ParticleEffect::endColor)
        .Field("sprite", &ParticleEffect::sprite)
        .Field("sortingOrder", &ParticleEffect::sortingOrder)
        .Field("seed", &ParticleEffect::seed)
        .Method("Play", &ParticleEffect::Play);

    r.Register<Animator>("Animator")
        .Field("states", &Animator::states)
        .Field("defaultState", &Animator::defaultState)
        .Method("Play", &Animator::Play);

    r.Register<Canvas>("Canvas")
        .Field("referenceResolution", &Canvas::referenceResolution, kPositive)
        .Field("sortingOrder", &Canvas::sortingOrder);

    r.Register<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);

    r.Register<Image>("Image")
        .Field("sprite", &Image::sprite)
        .Field("color", As<Image>(&Graphic::color))
        .Field("raycastTarget", As<Image>(&Graphic::raycastTarget))
        .Field("preserveAspect", &Image::preserveAspect)
        .Method("SetNativeSize", &Image::SetNativeSize);

    // The font size range includes both ends, so 1 and kMaxFontSize themselves are accepted.
    r.Register<Label>("Label")
        .Field("text", &Label::text)
        .Field("fontSize", &Label::fontSize, Range{1, Label::kMaxFontSize})
        .Field("color", As<Label>(&Graphic::color))
        .Field("raycastTarget", As<Label>(&Graphic::raycastTarget))
        .Field("alignment", &Label::alignment)
        .Field("bold", &Label::bold)
        .Method("setText", &Label::setText);

    r.Register<Button>("Button")
        .Field("color", As<Button>(&Graphic::color))
        .Field("interactable", &Button::interactable)
        .Setter<std::vector<ClickBinding>>("onClick",
                                           [](Button& b, const std::vector<ClickBinding>& list) {
                                               // Adds to the button's bindings in the order of the
                                               // JSON array and removes none that it already has.
                                               for (const ClickBinding& c : list)
                                                   b.AddBinding(c.call);
                                           });

    r.Register<ScrollRect>("ScrollRect")
        .Field("content", &ScrollRect::content)
        .Field("scroll", &ScrollRect::scroll);

    // At least one column is required, so a grid of 0 columns is refused when the template is
    // loaded.
    r.Register<GridLayout>("GridLayout")
        .Field("cellSize", &GridLayout::cellSize, kPositive)
        .Field("spacing", &GridLayout::spacing)
        .Field("columns", &GridLayout::columns, Range{1, 1000})
        .Field("paddingTop", &GridLayout::paddingTop)
        .Method("Layout", &GridLayout::Layout);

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
