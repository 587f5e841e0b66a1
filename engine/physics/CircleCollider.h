#pragma once
// A circle.
#include "engine/physics/Collider.h"

namespace engine {

class CircleCollider : public Collider {
public:
    /// Scaled by the object's largest absolute scale.
    float radius() const { return radius_; }
    void setRadius(float r);

protected:
    void BuildShapes(b2Body* body, const ShapeFrame& frame) override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
