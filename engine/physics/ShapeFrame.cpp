/*
 * Works out where a collider's object sits relative to its body's object by composing local
 * transforms down the parent chain, and maps points through the result.
 */
#include "engine/physics/ShapeFrame.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/SceneObject.h"

namespace engine {

// Scales, then rotates, then translates: (1,0) with scale (2,1), a quarter turn and translation
// (3,0) lands on (3,2).
Vec2 ShapeFrame::Map(Vec2 p) const {
    float x = p.x * scale.x, y = p.y * scale.y;
    float c = std::cos(radians), s = std::sin(radians);
    return {translation.x + x * c - y * s, translation.y + x * s + y * c};
}

float ShapeFrame::MaxScale() const { return std::max(std::abs(scale.x), std::abs(scale.y)); }

bool ShapeFrame::Between(const SceneObject& collider, const SceneObject& bodyObject,
                         ShapeFrame& out) {
    if (&collider == &bodyObject) {
        out = ShapeFrame{};
        out.scale = bodyObject.transform().lossyScale();
        return true;
    }
    // The chain below the body's object, nearest the body first.
    thread_local std::vector<const SceneObject*> chain;
    chain.clear();
    const SceneObject* o = &collider;
    for (; o && o != &bodyObject; o = o->transform().parent()) chain.push_back(o);
    // The walk passed the root without meeting the body's object; `out` is left untouched.
    if (!o) return false;
    Vec2 pos{};
    float deg = 0;
    Vec2 scale = bodyObject.transform().lossyScale();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Transform& t = (*it)->transform();
        Vec3 lp = t.localPosition();
        // Uses the scale and rotation gathered from the ancestors; the object's own are added
        // afterwards, since they affect only what lies below it.
        float x = lp.x * scale.x, y = lp.y * scale.y;
        float r = deg * kDeg2Rad, c = std::cos(r), s = std::sin(r);
        pos += Vec2{x * c - y * s, x * s + y * c};
        deg += t.localRotationDegrees();
        scale = {scale.x * t.localScale().x, scale.y * t.localScale().y};
    }
    out.translation = pos;
    out.radians = deg * kDeg2Rad;
    out.scale = scale;
    return true;
}

}  // namespace engine
