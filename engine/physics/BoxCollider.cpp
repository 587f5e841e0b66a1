/*
 * Builds one Box2D polygon fixture from size, offset and edge radius; a setter rebuilds it at
 * once, or leaves it to attaching while there is no body.
 */
#include "engine/physics/BoxCollider.h"

#include <algorithm>

#include <box2d/b2_polygon_shape.h>

#include "engine/physics/internal/Box2DMath.h"

namespace engine {

namespace {
// Box2D needs some area for the mass; content may ask for flat boxes.
constexpr float kMinHalfExtent = 0.0005f;
}  // namespace

void BoxCollider::setSize(Vec2 s) {
    size_ = s;
    Rebuild();
}

void BoxCollider::setEdgeRadius(float r) {
    edgeRadius_ = std::max(r, 0.0f);
    Rebuild();
}

void BoxCollider::BuildShapes(b2Body* body, const ShapeFrame& frame) {
    // A mirrored scale still gives a positive extent: size 2 at scale -3 becomes 3.
    float hx = std::max(std::abs(size_.x * frame.scale.x) * 0.5f, kMinHalfExtent);
    float hy = std::max(std::abs(size_.y * frame.scale.y) * 0.5f, kMinHalfExtent);
    b2PolygonShape box;
    box.SetAsBox(hx, hy, ToB2(frame.Map(offset())), frame.radians);
    // At zero the polygon keeps Box2D's own small skin radius.
    if (edgeRadius_ > 0) box.m_radius = edgeRadius_ * frame.MaxScale();
    AddFixture(body, box);
}

}  // namespace engine
