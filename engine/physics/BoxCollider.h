#pragma once
// A rectangle, optionally with rounded corners.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Vec2 size() const { return size_; }
    void setSize(Vec2 s);
    /// Rounds the corners (Box2D polygon radius); the box grows by it on every side.
    float edgeRadius() const { return edgeRadius_; }
    void setEdgeRadius(float r);

protected:
    void BuildShapes(b2Body* body, const ShapeFrame& frame) override;

private:
    Vec2 size_{1, 1};
    float edgeRadius_ = 0;
};

}  // namespace engine
