/*
 * Turns an outline into convex rings in stages: clean the points, make them counter-clockwise,
 * keep the outline whole if it is convex and small enough, and otherwise cut it into triangles and
 * merge those greedily. After cleaning, the stages work on indices into one shared point list, so
 * shared edges are found by equal indices and not by comparing coordinates. The convexity, ear and
 * merge tests all rely on the counter-clockwise order set up beforehand.
 */
#include "engine/physics/PolygonDecomposition.h"

#include <numeric>

namespace engine {

namespace {

// Twice the signed area of the triangle o, a, b, positive for a left turn: (0,0), (1,0), (0,1)
// gives 1. Widening to double before subtracting limits rounding error.
double Cross(Vec2 o, Vec2 a, Vec2 b) {
    return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
           (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
}

// Shoelace sum, positive for counter-clockwise order: the unit square gives 1, and -1 when
// reversed.
double SignedArea(const std::vector<Vec2>& p) {
    double a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const Vec2& u = p[i];
        const Vec2& v = p[(i + 1) % n];
        a += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
    }
    return a * 0.5;
}

// Turn at b, relative to the lengths, so that the test does not depend on the outline's size.
bool Flat(Vec2 a, Vec2 b, Vec2 c) {
    // The cross product is both lengths times the sine of the turn, so the limit bounds the sine.
    // A corner that doubles straight back is flat too.
    double scale = static_cast<double>((b - a).Length()) * (c - b).Length();
    return std::abs(Cross(a, b, c)) <= 1e-6 * scale;
}

// Drops near-duplicates, including those across the closing edge, then flat corners. May return
// fewer than three points, which the caller must handle.
std::vector<Vec2> Clean(const std::vector<Vec2>& in, float weld) {
    const float weld2 = weld * weld;
    std::vector<Vec2> out;
    for (Vec2 p : in)
        if (out.empty() || (p - out.back()).SqrLength() > weld2) out.push_back(p);
    while (out.size() > 1 && (out.front() - out.back()).SqrLength() <= weld2) out.pop_back();
    bool changed = true;
    // Removing a corner changes the turn at its neighbours, so passes repeat until one removes
    // nothing. After an erase, `i` stays, as the next point has moved into its place.
    while (changed && out.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < out.size() && out.size() >= 3;) {
            size_t n = out.size();
            if (Flat(out[(i + n - 1) % n], out[i], out[(i + 1) % n])) {
                out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
            } else {
                ++i;
            }
        }
    }
    return out;
}

// Expects counter-clockwise indices. Flat corners pass, since merging can leave points along a
// straight side.
bool IsConvex(const std::vector<Vec2>& p, const std::vector<size_t>& idx) {
    for (size_t i = 0, n = idx.size(); i < n; ++i) {
        Vec2 a = p[idx[(i + n - 1) % n]], b = p[idx[i]], c = p[idx[(i + 1) % n]];
        if (Cross(a, b, c) < 0 && !Flat(a, b, c)) return false;
    }
    return true;
}

// For a counter-clockwise triangle; points on its border count as inside, so they block an ear.
bool InTriangle(Vec2 q, Vec2 a, Vec2 b, Vec2 c) {
    return Cross(a, b, q) >= 0 && Cross(b, c, q) >= 0 && Cross(c, a, q) >= 0;
}

// Clips one ear at a time from a counter-clockwise ring; n points give n - 2 triangles if no
// corner is dropped for lack of area.
std::vector<std::vector<size_t>> Triangulate(const std::vector<Vec2>& p) {
    std::vector<size_t> ring(p.size());
    std::iota(ring.begin(), ring.end(), size_t{0});
    std::vector<std::vector<size_t>> tris;
    while (ring.size() > 3) {
        size_t m = ring.size();
        size_t ear = m;
        for (size_t k = 0; k < m && ear == m; ++k) {
            size_t ip = ring[(k + m - 1) % m], ic = ring[k], in = ring[(k + 1) % m];
            // A reflex or flat corner cannot be an ear.
            if (Cross(p[ip], p[ic], p[in]) <= 0) continue;
            bool blocked = false;
            for (size_t j : ring) {
                if (j == ip || j == ic || j == in) continue;
                if (InTriangle(p[j], p[ip], p[ic], p[in])) {
                    blocked = true;
                    break;
                }
            }
            if (!blocked) ear = k;
        }
        if (ear == m) {
            // Not simple after all (or numerically stuck): cut the sharpest convex corner anyway,
            // or drop a corner that has no area, so that the loop always ends.
            double best = 0;
            ear = 0;
            for (size_t k = 0; k < m; ++k) {
                double c = Cross(p[ring[(k + m - 1) % m]], p[ring[k]], p[ring[(k + 1) % m]]);
                if (c > best) {
                    best = c;
                    ear = k;
                }
            }
            // No corner turns left, so `ear` is still 0 and the first corner goes without making a
            // triangle.
            if (best <= 0) {
                ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(ear));
                continue;
            }
        }
        tris.push_back({ring[(ear + m - 1) % m], ring[ear], ring[(ear + 1) % m]});
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(ear));
    }
    if (ring.size() == 3 && Cross(p[ring[0]], p[ring[1]], p[ring[2]]) > 0) tris.push_back(ring);
    return tris;
}

// Joins a and b along an edge they share (a's i -> i+1 is b's j+1 -> j), if they have one.
bool Join(const std::vector<size_t>& a, const std::vector<size_t>& b, std::vector<size_t>& out) {
    size_t na = a.size(), nb = b.size();
    for (size_t i = 0; i < na; ++i) {
        for (size_t j = 0; j < nb; ++j) {
            // Two counter-clockwise pieces run along their shared edge in opposite directions,
            // hence the crossed comparison.
            if (a[i] != b[(j + 1) % nb] || a[(i + 1) % na] != b[j]) continue;
            out.clear();
            // Takes all of a, starting after the edge, then b without its two shared points:
            // {0,1,2} and {0,2,3} share 2-0 and give {0,1,2,3}.
            for (size_t k = 0; k < na; ++k) out.push_back(a[(i + 1 + k) % na]);
            for (size_t k = 2; k < nb; ++k) out.push_back(b[(j + k) % nb]);
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<std::vector<Vec2>> DecomposePolygon(const std::vector<Vec2>& outline,
                                                size_t maxVertices, float weld) {
    std::vector<Vec2> p = Clean(outline, weld);
    std::vector<std::vector<Vec2>> result;
    if (p.size() < 3) return result;
    double area = SignedArea(p);
    // Also catches outlines whose loops cancel out, such as an even figure eight.
    if (std::abs(area) <= 1e-9) return result;
    if (area < 0) std::reverse(p.begin(), p.end());

    std::vector<size_t> all(p.size());
    std::iota(all.begin(), all.end(), size_t{0});
    std::vector<std::vector<size_t>> pieces;
    if (p.size() <= maxVertices && IsConvex(p, all)) {
        pieces.push_back(all);
    } else {
        pieces = Triangulate(p);
        std::vector<size_t> joined;
        for (size_t a = 0; a < pieces.size(); ++a) {
            for (size_t b = a + 1; b < pieces.size();) {
                // The two shared points count once: with a limit of 8, pieces of 5 and 5 fit,
                // while 6 and 5 make 9. The size test comes first because it is cheapest.
                if (pieces[a].size() + pieces[b].size() - 2 <= maxVertices &&
                    Join(pieces[a], pieces[b], joined) && IsConvex(p, joined)) {
                    pieces[a] = joined;
                    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(b));
                    b = a + 1;  // the grown piece may now fit with earlier ones
                } else {
                    ++b;
                }
            }
        }
    }
    for (const auto& idx : pieces) {
        std::vector<Vec2> piece;
        for (size_t i : idx) piece.push_back(p[i]);
        result.push_back(std::move(piece));
    }
    return result;
}

}  // namespace engine
