#pragma once
// One closed outline, split into convex pieces as Box2D needs.
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

/// One closed simple outline (either winding); concave outlines and outlines of more than eight
/// points are split into convex pieces.
class PolygonCollider : public Collider {
public:
    const std::vector<Vec2>& points() const { return points_; }
    void setPoints(std::vector<Vec2> pts);

protected:
    void BuildShapes(b2Body* body, const ShapeFrame& frame) override;

private:
    std::vector<Vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

}  // namespace engine
