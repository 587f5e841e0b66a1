#include "engine/physics/EdgeCollider.h"

#include <algorithm>
#include <cstring>

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_common.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include "engine/physics/internal/Box2DMath.h"

namespace engine {

namespace {

// A dynamic body needs mass and edge-edge contact, so it gets capsules even without a radius.
constexpr float kDynamicMinRadius = b2_polygonRadius;
// A capsule is a thin box (half-thickness = this share of the radius) with the rest of the
// radius as Box2D's polygon radius.
constexpr float kCoreShare = 0.25f;
// Below this core area Box2D cannot take the box's mass; such a segment becomes a disc.
constexpr float kMinCoreArea = 1e-6f;

}  // namespace

void EdgeCollider::setEdgeRadius(float r) {
    edgeRadius_ = std::max(r, 0.0f);
    Rebuild();
}

bool EdgeCollider::UsesCapsules() const { return edgeRadius_ > 0 || OnDynamicBody(); }

float EdgeCollider::EffectiveRadius(const ShapeFrame& frame) const {
    return edgeRadius_ > 0 ? edgeRadius_ * frame.MaxScale() : kDynamicMinRadius;
}

void EdgeCollider::OnBodyTypeChanged() {
    if (edgeRadius_ == 0) Rebuild();
}

b2Fixture* EdgeCollider::MakeSegment(b2Body* body, const ShapeFrame& frame, size_t i) {
    b2Vec2 a = ToB2(frame.Map(points_[i] + offset()));
    b2Vec2 b = ToB2(frame.Map(points_[i + 1] + offset()));
    b2Vec2 d = b - a;
    b2Vec2 mid = 0.5f * (a + b);
    float len = d.Length();
    b2CircleShape dot;
    dot.m_p = mid;
    if (!UsesCapsules()) {
        if (len > b2_linearSlop) {
            b2EdgeShape edge;
            edge.SetTwoSided(a, b);
            return CreateFixture(body, edge);
        }
        dot.m_radius = b2_linearSlop;
        return CreateFixture(body, dot);
    }
    float r = EffectiveRadius(frame);
    float core = r * kCoreShare;
    float hx = 0.5f * len;
    if (4.0f * hx * core < kMinCoreArea) {
        dot.m_radius = r;
        return CreateFixture(body, dot);
    }
    b2PolygonShape capsule;
    capsule.SetAsBox(hx, core, mid, std::atan2(d.y, d.x));
    capsule.m_radius = r - core;
    return CreateFixture(body, capsule);
}

void EdgeCollider::BuildShapes(b2Body* body, const ShapeFrame& frame) {
    for (size_t i = 0; i + 1 < points_.size(); ++i)
        fixtures_.push_back(MakeSegment(body, frame, i));
}

void EdgeCollider::FixtureMass(const b2Fixture& f, b2MassData& out) const {
    const b2Shape* shape = f.GetShape();
    shape->ComputeMass(&out, density());
    if (shape->GetType() != b2Shape::e_polygon || out.mass <= 0) return;
    // Box2D weighs a polygon by its core only; weigh the band the capsule sweeps instead (length
    // times twice the radius). The round ends overlap the neighbours' and are left out, so a
    // segment's mass depends on it alone.
    const auto* box = static_cast<const b2PolygonShape*>(shape);
    float thick = b2Distance(box->m_vertices[1], box->m_vertices[2]);
    float factor = (2.0f * box->m_radius + thick) / thick;
    out.mass *= factor;
    out.I *= factor;
}

void EdgeCollider::setPoints(std::vector<Vec2> pts) {
    b2Body* body = targetBody();
    size_t oldCount = points_.size(), newCount = pts.size();
    size_t oldSegs = oldCount >= 2 ? oldCount - 1 : 0;
    size_t newSegs = newCount >= 2 ? newCount - 1 : 0;
    if (!body || fixtures_.size() != oldSegs) {
        points_ = std::move(pts);
        Rebuild();
        return;
    }
    // Segments whose two points are unchanged at the start and at the end keep their fixtures.
    size_t common = std::min(oldCount, newCount);
    size_t head = 0;
    // Drawing appends: the whole old stroke is usually the new one's start. (memcmp tells -0
    // from 0, which only costs a rebuilt segment.)
    if (std::memcmp(points_.data(), pts.data(), common * sizeof(Vec2)) == 0) head = common;
    while (head < common && points_[head] == pts[head]) ++head;
    size_t tail = 0;
    while (tail < common - head && points_[oldCount - 1 - tail] == pts[newCount - 1 - tail]) ++tail;
    size_t keepFront = std::min(head > 0 ? head - 1 : 0, std::min(oldSegs, newSegs));
    size_t keepBack = std::min(tail > 0 ? tail - 1 : 0, std::min(oldSegs, newSegs) - keepFront);

    auto first = fixtures_.begin() + static_cast<std::ptrdiff_t>(keepFront);
    auto last = fixtures_.begin() + static_cast<std::ptrdiff_t>(oldSegs - keepBack);
    for (auto it = first; it != last; ++it) DestroyFixture(*it);
    fixtures_.erase(first, last);
    points_ = std::move(pts);
    std::vector<b2Fixture*> fresh;
    for (size_t i = keepFront; i < newSegs - keepBack; ++i)
        fresh.push_back(MakeSegment(body, frame(), i));
    fixtures_.insert(fixtures_.begin() + static_cast<std::ptrdiff_t>(keepFront), fresh.begin(),
                     fresh.end());
}

}  // namespace engine
