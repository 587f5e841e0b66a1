#pragma once
// Colliders attach to the nearest Body2D on their object or up its parents; without one they
// sit on an implicit static body. Disabling a collider or deactivating its object removes it
// from the world. A trigger is a sensor: it reports OnTriggerEnter and never pushes.
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

class b2Fixture;
class b2Body;

namespace engine {

class Collider : public Behaviour {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool t);
    /// Local offset of the shape from the object's origin.
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 o);
    /// Used only when the body has useAutoMass.
    float density() const { return density_; }
    void setDensity(float d);
    /// Falls back to the body's material when empty.
    const PhysicsMaterialRef& sharedMaterial() const { return material_; }
    void setSharedMaterial(PhysicsMaterialRef m);

    /// The body this collider is attached to; null when it sits on an implicit static body.
    Body2D* attachedBody() const;
    bool OverlapPoint(Vec2 worldPoint) const;
    const std::vector<b2Fixture*>& fixtures() const { return fixtures_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    /// Rebuilds this collider's fixtures from its shape.
    void Rebuild();
    /// Adds the fixtures of the shape to `body`; `toBody` maps local points into body space.
    virtual void BuildShapes(b2Body* body, const struct ShapeFrame& frame) = 0;
    b2Fixture* AddFixture(b2Body* body, const class b2Shape& shape);

private:
    friend class PhysicsWorld;
    friend class Body2D;
    void Attach();
    void Detach();
    bool isTrigger_ = false;
    Vec2 offset_{};
    float density_ = 1;
    PhysicsMaterialRef material_;
    std::vector<b2Fixture*> fixtures_;
    b2Body* implicitBody_ = nullptr;
    Ref<Body2D> attachedTo_;
};

class BoxCollider : public Collider {
public:
    Vec2 size() const { return size_; }
    void setSize(Vec2 s);
    /// Rounds the corners (Box2D polygon radius).
    float edgeRadius() const { return edgeRadius_; }
    void setEdgeRadius(float r);

protected:
    void BuildShapes(b2Body* body, const ShapeFrame& frame) override;

private:
    Vec2 size_{1, 1};
    float edgeRadius_ = 0;
};

class CircleCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float r);

protected:
    void BuildShapes(b2Body* body, const ShapeFrame& frame) override;

private:
    float radius_ = 0.5f;
};

/// One closed outline; concave outlines are split into convex pieces.
class PolygonCollider : public Collider {
public:
    const std::vector<Vec2>& points() const { return points_; }
    void setPoints(std::vector<Vec2> pts);

protected:
    void BuildShapes(b2Body* body, const ShapeFrame& frame) override;

private:
    std::vector<Vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

/// An open polyline with a radius, built from capsules so it has mass and collides with
/// edges, polygons and circles alike. Setting points keeps the segments that did not change.
class EdgeCollider : public Collider {
public:
    const std::vector<Vec2>& points() const { return points_; }
    void setPoints(std::vector<Vec2> pts);
    int pointCount() const { return static_cast<int>(points_.size()); }
    float edgeRadius() const { return edgeRadius_; }
    void setEdgeRadius(float r);

protected:
    void BuildShapes(b2Body* body, const ShapeFrame& frame) override;

private:
    std::vector<Vec2> points_{{0, 0}, {0, 0}};
    float edgeRadius_ = 0;
};

}  // namespace engine
