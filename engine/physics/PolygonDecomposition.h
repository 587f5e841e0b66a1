#pragma once
// Splits simple polygons into the convex pieces Box2D takes.
#include <cstddef>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// Convex pieces (counter-clockwise, at most maxVertices points each, maxVertices >= 3) that
/// together cover a simple outline given in either winding: ear clipping into triangles, then
/// neighbouring pieces merged while they stay convex. Points closer than `weld` to the previous
/// one and collinear points are dropped first; an outline without area gives no piece.
std::vector<std::vector<Vec2>> DecomposePolygon(const std::vector<Vec2>& outline,
                                                size_t maxVertices, float weld);

}  // namespace engine
