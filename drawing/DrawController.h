#pragma once
// Turns the player's stroke into the level's one physical line: a marker chases the finger, its
// positions become a polyline mirrored into an edge collider, and on release the line becomes a
// dynamic body and the level starts.
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/EdgeCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "flow/Singleton.h"

class PointCheck;

class DrawController : public Singleton<DrawController> {
public:
    /// The most points one line may have. A stroke stops growing there, as on touching a
    /// forbidden area, and ends when the finger lifts. A line needs well under a hundred points
    /// for any level (the points lie at least 0.1 apart); a tight scribble of many more makes
    /// every physics step slow (bench/DrawingBench.cpp).
    static constexpr int kMaxLinePoints = 500;

    engine::Ref<engine::LineRenderer> m_LineRenderer;
    engine::Ref<engine::EdgeCollider> m_EdgeCollider2D;
    engine::Ref<engine::Body2D> m_Rigidbody2D;
    engine::Ref<engine::Camera> m_Camera;
    engine::Ref<PointCheck> pointCheck;
    engine::PhysicsMaterialRef collider2DPhysic;
    bool isDrag = false;
    bool isDrawing = false;
    bool beginFail = false;
    bool drawed = false;
    float pointsMinDistance = 0.1f;
    float circleColliderRadius = 0;
    int pointsCount = 0;
    engine::Gradient lineColor;
    float linePointsMinDistance = 0.1f;
    float lineWidth = 0.1f;

    virtual engine::LineRenderer* lineRenderer() const { return m_LineRenderer.get(); }
    virtual engine::EdgeCollider* edgeCollider2D() const { return m_EdgeCollider2D.get(); }
    virtual engine::Body2D* rigidbody2D() const { return m_Rigidbody2D.get(); }
    virtual const std::vector<engine::Vec2>& points() const { return m_Points; }

    // The creation step does not run the singleton's.
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    void InitDrag();
    virtual void Reset();
    void AddPoint(engine::Vec2 newPoint);
    engine::Vec2 GetLastPoint() const;
    void UsePhysics(bool usePhysics);
    void SetLineColor(const engine::Gradient& color);
    void SetLineWidth(float width);
    void SetPointsMinDistance(float distance) { pointsMinDistance = distance; }
    void DisableCol();

protected:
    virtual void CreateDefaultLineRenderer();
    virtual void CreateDefaultEdgeCollider2D();
    virtual void CreateDefaultRigidbody2D();

private:
    void BeginDrag();
    void OnDrag();
    void EndDrag();
    void MoveFollowTarget(float speed);
    engine::Vec2 VecTarget(float speed) const;
    engine::Vec3 MousePosition() const;
    void AddCirleCollider(engine::Vec2 point);
    bool TouchesForbiddenArea(float radius) const;

    std::vector<engine::Vec2> m_Points;
};
