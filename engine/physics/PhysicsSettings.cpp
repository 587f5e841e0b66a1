/*
 * Turns the physics section of a settings file into a PhysicsSettings value, then pushes that
 * value into a world. Load reads and parses the text, FromJson checks it, and ApplyTo is a
 * separate step, so a file that fails its checks leaves the world untouched.
 */
#include "engine/physics/PhysicsSettings.h"

#include "engine/content/ContentJson.h"
#include "engine/content/FieldCodec.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using nlohmann::json;

PhysicsSettings PhysicsSettings::Load(const std::string& file) {
    std::optional<std::string> text = Resources::ReadText(file);
    if (!text) return {};
    return FromJson(ParseJsonFile(file, *text), file);
}

PhysicsSettings PhysicsSettings::FromJson(const json& settings, const std::string& file) {
    PhysicsSettings out;
    FieldContext ctx(file, nullptr);
    if (!settings.is_object()) ctx.Fail("an object at the root", settings);
    if (!settings.contains("physics")) return out;
    const json& physics = settings["physics"];
    ctx.Enter("physics");
    if (!physics.is_object()) ctx.Fail("an object", physics);
    OnlyKeys(physics, {"gravity", "ignoreLayerPairs", "queriesHitTriggers"}, "physics settings",
             ctx);
    // A key that is absent leaves the struct's default in place.
    if (physics.contains("gravity")) ReadMember(physics, "gravity", out.gravity, ctx);
    if (physics.contains("queriesHitTriggers"))
        ReadMember(physics, "queriesHitTriggers", out.queriesHitTriggers, ctx);
    if (physics.contains("ignoreLayerPairs")) {
        const json& pairs = physics["ignoreLayerPairs"];
        // Each Enter adds a step to the path shown in errors, and its Leave must match. A bad
        // second layer in the first pair is reported at /physics/ignoreLayerPairs/0/1.
        ctx.Enter("ignoreLayerPairs");
        if (!pairs.is_array()) ctx.Fail("an array of layer pairs", pairs);
        for (size_t i = 0; i < pairs.size(); ++i) {
            const json& pair = pairs[i];
            ctx.Enter(std::to_string(i));
            if (!pair.is_array() || pair.size() != 2) ctx.Fail("a pair of layers [a, b]", pair);
            int layers[2];
            for (size_t k = 0; k < 2; ++k) {
                ctx.Enter(std::to_string(k));
                std::optional<int> layer = ParseLayer(pair[k]);
                // Fail has to throw, since the next line dereferences layer.
                if (!layer) ctx.Fail(LayerExpectation(), pair[k]);
                layers[k] = *layer;
                ctx.Leave();
            }
            out.ignoreLayerPairs.emplace_back(layers[0], layers[1]);
            ctx.Leave();
        }
        ctx.Leave();
    }
    return out;
}

// Pairs are only switched off here; one ignored by settings applied earlier is not switched on
// again.
void PhysicsSettings::ApplyTo(PhysicsWorld& world) const {
    world.setGravity(gravity);
    world.queriesHitTriggers = queriesHitTriggers;
    for (auto [a, b] : ignoreLayerPairs) world.SetLayerCollision(a, b, false);
}

}  // namespace engine
