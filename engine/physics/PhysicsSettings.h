#pragma once
// The physics section of content/settings.json, read and checked like a template:
//
//   "physics": {
//     "gravity": [0, -25],
//     "ignoreLayerPairs": [["DrawMarker", "Default"], ...],
//     "queriesHitTriggers": true
//   }
//
// Every key is optional. Layers are given by name (LayerNames) or by number 0 to 31.
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace engine {

class PhysicsWorld;

struct PhysicsSettings {
    Vec2 gravity{0, -9.81f};  // world units per second squared
    /// Layer pairs whose objects never collide (both orders).
    std::vector<std::pair<int, int>> ignoreLayerPairs;
    /// Whether trigger colliders count in overlap queries.
    bool queriesHitTriggers = true;

    /// The settings in the resource `file` (a missing file or section gives the defaults).
    /// Throws ContentError: "settings.json: at /physics/gravity: expected [x, y], got ...".
    static PhysicsSettings Load(const std::string& file = "settings.json");
    /// The settings in a parsed settings file; `file` names it in messages.
    static PhysicsSettings FromJson(const nlohmann::json& settings, const std::string& file);

    void ApplyTo(PhysicsWorld& world) const;
};

}  // namespace engine
