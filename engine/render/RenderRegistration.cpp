/*
 * Turns JSON content into sprites, animation keys and animation states, and tells the type
 * registry which fields and methods of the render components can be reached by name. The codecs
 * check a value's shape first, then read its members, and report faults through the field context
 * at the place entered so far. Code after a Fail call relies on it not returning. A state reads
 * its keys before it checks their order and derives its channel flags.
 */
#include "engine/render/RenderRegistration.h"

#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

using nlohmann::json;

void FieldCodec<Sprite>::Read(const json& j, Sprite& out, FieldContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    if (!j.is_string()) ctx.Fail("a sprite resource name or null", j);
    out = Sprites::Load(j.get<std::string>());
    if (out) return;
    // Load gave nothing, so Resolve tells the two causes apart: a name with no file behind it
    // fails here, while a file that exists but cannot be used goes on to the throw.
    if (!Resources::Resolve(j.get<std::string>(), {".svg", ".png"}))
        ctx.Fail("an existing sprite resource", j);
    // The file is there but declares no usable size: its own fault, by its own name.
    throw ContentError(ctx.file() + ": at " + ctx.pointer() + ": " +
                       Sprites::Problem(j.get<std::string>()));
}

void FieldCodec<Animator::Key>::Read(const json& j, Animator::Key& out, FieldContext& ctx) {
    const char* what = "an animation key {\"t\", \"scale\", \"rotation\", \"color\"}";
    if (!j.is_object() || !j.contains("t")) ctx.Fail(what, j);
    OnlyKeys(j, {"t", "scale", "rotation", "color"}, "an animation key", ctx);
    ReadMember(j, "t", out.t, ctx);
    if (out.t < 0) {
        // Entering the member first makes the message point at t and not at the whole key.
        ctx.Enter("t");
        ctx.Fail("a time of 0 or more seconds", j["t"]);
    }
    if (j.contains("scale")) {
        // One number scales both axes alike, so 1.5 becomes {1.5, 1.5}; anything else is read as a
        // vector.
        if (j["scale"].is_number()) {
            float both = 1;
            ReadMember(j, "scale", both, ctx);
            out.scale = {both, both};
        } else {
            ReadMember(j, "scale", out.scale, ctx);
        }
    }
    // Members that are absent leave the values already in out as they were.
    if (j.contains("rotation")) ReadMember(j, "rotation", out.rotation, ctx);
    if (j.contains("color")) ReadMember(j, "color", out.color, ctx);
}

void FieldCodec<Animator::State>::Read(const json& j, Animator::State& out, FieldContext& ctx) {
    const char* what = "an animation state {\"name\", \"loop\", \"keys\"}";
    if (!j.is_object()) ctx.Fail(what, j);
    OnlyKeys(j, {"name", "loop", "keys"}, "an animation state", ctx);
    out.name = RequiredString(j, "name", "an animation state", ctx);
    if (j.contains("loop")) ReadMember(j, "loop", out.loop, ctx);
    // Reset before the early return, so a state without keys animates nothing even if out held
    // another state's data.
    out.keys.clear();
    out.animatesScale = out.animatesRotation = out.animatesColor = false;
    if (!j.contains("keys")) return;
    ReadMember(j, "keys", out.keys, ctx);
    const json& keys = j["keys"];
    for (size_t i = 0; i < out.keys.size(); ++i) {
        // Equal times pass: 0, 0.5, 0.5, 1 is accepted, while 0, 0.5, 0.4 fails at index 2.
        if (i > 0 && out.keys[i].t < out.keys[i - 1].t) {
            ctx.Enter("keys");
            ctx.Enter(std::to_string(i));
            ctx.Fail("keys in increasing t", keys[i]);
        }
        // The flags come from the JSON, which still shows whether a member was written. One key
        // naming rotation is enough to set animatesRotation for the whole state.
        out.animatesScale |= keys[i].contains("scale");
        out.animatesRotation |= keys[i].contains("rotation");
        out.animatesColor |= keys[i].contains("color");
    }
}

// The quoted names are what content files use, so renaming one here breaks the templates that
// mention it. An optional last argument to Field limits the values accepted.
void RegisterRenderTypes() {
    TypeRegistry& r = TypeRegistry::Get();

    // The renderer divides by orthographicSize and draws no world when it is 0 or less, hence
    // kPositive.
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
                                       // The count is set first because SetPosition ignores an
                                       // index beyond it. Three points resize the line to 3, then
                                       // fill 0 to 2; a line that was longer loses its old tail.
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

    // A duration of 0 is allowed: Particles then shows the burst at its end colour and half size,
    // and the next Update stops it.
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
}

}  // namespace engine
