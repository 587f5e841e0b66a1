/*
 * Builds one Box2D circle fixture from radius and offset, and replaces it when the radius changes.
 */
#include "engine/physics/CircleCollider.h"

#include <algorithm>

#include <box2d/b2_circle_shape.h>

#include "engine/physics/internal/Box2DMath.h"

namespace engine {

void CircleCollider::setRadius(float r) {
    radius_ = r;
    Rebuild();
}

void CircleCollider::BuildShapes(b2Body* body, const ShapeFrame& frame) {
    b2CircleShape circle;
    circle.m_p = ToB2(frame.Map(offset()));
    // Uneven scale gives no ellipse: radius 0.5 at scale (2, 3) becomes 1.5.
    circle.m_radius = std::max(std::abs(radius_) * frame.MaxScale(), 0.0001f);
    AddFixture(body, circle);
}

}  // namespace engine
