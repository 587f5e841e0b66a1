#pragma once
// An open polyline with a radius: what a drawn line becomes.
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

/// An open polyline with a radius, built from capsules so it has mass and collides with
/// edges, polygons and circles alike: fixture i is segment i (points i and i+1). With radius 0
/// on a static or kinematic body it is a chain of two-sided Box2D edges; a dynamic body always
/// gets capsules (of 0.01 when the radius is 0). Setting points keeps the fixtures of segments
/// at the start and at the end that did not change, so appending a point costs one fixture.
class EdgeCollider : public Collider {
public:
    const std::vector<Vec2>& points() const { return points_; }
    void setPoints(std::vector<Vec2> pts);
    int pointCount() const { return static_cast<int>(points_.size()); }
    /// Half the thickness of the line; scaled by the object's largest absolute scale.
    float edgeRadius() const { return edgeRadius_; }
    void setEdgeRadius(float r);

protected:
    void BuildShapes(b2Body* body, const ShapeFrame& frame) override;
    void FixtureMass(const b2Fixture& f, b2MassData& out) const override;
    void OnBodyTypeChanged() override;

private:
    bool UsesCapsules() const;
    float EffectiveRadius(const ShapeFrame& frame) const;
    b2Fixture* MakeSegment(b2Body* body, const ShapeFrame& frame, size_t i);

    std::vector<Vec2> points_{{0, 0}, {0, 0}};
    float edgeRadius_ = 0;
};

}  // namespace engine
