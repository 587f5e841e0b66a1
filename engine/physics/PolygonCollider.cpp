#include "engine/physics/PolygonCollider.h"

#include <box2d/b2_common.h>
#include <box2d/b2_polygon_shape.h>

#include "engine/physics/PolygonDecomposition.h"
#include "engine/physics/internal/Box2DMath.h"

namespace engine {

namespace {

// Box2D welds points closer than half a linear slop and asserts when fewer than three are
// left or the piece has no area; pieces are checked against a little more than that.
constexpr float kWeld = b2_linearSlop;
constexpr double kMinArea = 1e-6;

double Area(const std::vector<b2Vec2>& v) {
    double a = 0;
    for (size_t i = 0, n = v.size(); i < n; ++i) {
        const b2Vec2& p = v[i];
        const b2Vec2& q = v[(i + 1) % n];
        a += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return std::abs(a) * 0.5;
}

}  // namespace

void PolygonCollider::setPoints(std::vector<Vec2> pts) {
    points_ = std::move(pts);
    Rebuild();
}

void PolygonCollider::BuildShapes(b2Body* body, const ShapeFrame& frame) {
    // Split in body space, after scaling, so that welding matches what Box2D sees.
    std::vector<Vec2> mapped;
    mapped.reserve(points_.size());
    for (Vec2 p : points_) {
        b2Vec2 m = ToB2(frame.Map(p + offset()));
        mapped.push_back({m.x, m.y});
    }
    for (const auto& piece : DecomposePolygon(mapped, b2_maxPolygonVertices, kWeld)) {
        std::vector<b2Vec2> v;
        for (Vec2 q : piece) {
            b2Vec2 b(q.x, q.y);
            bool apart = true;
            for (const b2Vec2& u : v)
                if (b2DistanceSquared(u, b) <= kWeld * kWeld) apart = false;
            if (apart) v.push_back(b);
        }
        if (v.size() < 3 || Area(v) < kMinArea) continue;
        b2PolygonShape shape;
        shape.Set(v.data(), static_cast<int32>(v.size()));
        AddFixture(body, shape);
    }
}

}  // namespace engine
