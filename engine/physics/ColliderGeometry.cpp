/*
 * Bakes a shape description and a plane placement into world-space Box2D pieces with their bounds,
 * and answers overlap, point and ray tests on them. Rebuild validates the input, places the
 * corners and hands the pieces to Add, which keeps the piece list, the piece bounds and the whole
 * bounds in step; a lone polygon rebuilt as a box is redone in its own storage. Overlap and point
 * tests reject by bounds first, take a shortcut for an unturned box, and only then run the exact
 * tests.
 */
#include "engine/physics/ColliderGeometry.h"

#include "engine/core/PolygonTriangulator.h"

#include <algorithm>
#include <cmath>

namespace engine::physics {

namespace {

const b2Transform kIdentity = [] {
    b2Transform xf;
    xf.SetIdentity();
    return xf;
}();

// Anything thinner than this is treated as having no extent.
constexpr float kMinExtent = 1e-6f;

// The limit is squared because a determinant scales area, not length. Its sign is ignored, so a
// mirrored object passes.
bool ScaledToNothing(const PlaneTransform& t) { return std::fabs(t.Determinant()) < kMinExtent * kMinExtent; }

// The corners run counter-clockwise in local space; a mirroring placement reverses them, which
// MakePolygon undoes. Size 2 by 1 at offset (3, 0) gives (2, -0.5), (4, -0.5), (4, 0.5), (2, 0.5)
// before placement.
void BoxCorners(const ShapeDesc& desc, const PlaneTransform& t, b2Vec2 (&corners)[4]) {
    const float hx = 0.5f * desc.size.x;
    const float hy = 0.5f * desc.size.y;
    const b2Vec2 o = desc.offset;
    corners[0] = t.Apply({o.x - hx, o.y - hy});
    corners[1] = t.Apply({o.x + hx, o.y - hy});
    corners[2] = t.Apply({o.x + hx, o.y + hy});
    corners[3] = t.Apply({o.x - hx, o.y + hy});
}

// Box2D's b2TestOverlap runs GJK with an absolute tolerance, which misses a
// small shape deep inside a large one (distance 3e-6 for a unit box inside a
// 100-unit box). Our pieces are convex, so exact separating-axis tests serve.

struct Convex {
    b2Vec2 vertices[b2_maxPolygonVertices];
    int count = 0;  // 2 for a segment
};

// Circles must not get here: whatever is not an edge is cast to a polygon. ShapesOverlap takes
// circles out first.
Convex ConvexOf(const b2Shape& shape) {
    Convex c;
    if (shape.GetType() == b2Shape::e_edge) {
        const auto& edge = static_cast<const b2EdgeShape&>(shape);
        c.vertices[0] = edge.m_vertex1;
        c.vertices[1] = edge.m_vertex2;
        c.count = 2;
        return c;
    }
    const auto& polygon = static_cast<const b2PolygonShape&>(shape);
    c.count = polygon.m_count;
    for (int i = 0; i < c.count; ++i) c.vertices[i] = polygon.m_vertices[i];
    return c;
}

void Project(const Convex& c, b2Vec2 axis, float& lo, float& hi) {
    lo = hi = b2Dot(axis, c.vertices[0]);
    for (int k = 1; k < c.count; ++k) {
        const float d = b2Dot(axis, c.vertices[k]);
        if (d < lo) lo = d;
        if (d > hi) hi = d;
    }
}

// True when some edge normal of `a` separates the two.
bool SeparatedByEdgeOf(const Convex& a, const Convex& b) {
    for (int i = 0; i < a.count; ++i) {
        const b2Vec2 edge = a.vertices[(i + 1) % a.count] - a.vertices[i];
        // The axis is left unnormalised: both shapes are projected on the same one, so its length
        // scales both intervals alike and the comparison holds.
        const b2Vec2 axis(edge.y, -edge.x);
        float loA, hiA, loB, hiB;
        Project(a, axis, loA, hiA);
        Project(b, axis, loB, hiB);
        // The comparison is strict, so touching counts as overlap: intervals 0 to 1 and 1 to 2 are
        // not separated.
        if (hiA < loB || hiB < loA) return true;
    }
    return false;
}

float SquaredDistanceToSegment(b2Vec2 p, b2Vec2 a, b2Vec2 b) {
    const b2Vec2 ab = b - a;
    const float length2 = ab.LengthSquared();
    // How far along the segment the nearest point lies, clamped to its ends; a segment without
    // length uses a. For a = (0, 0), b = (4, 0), p = (6, 1) this is 24 / 16, clamped to 1, and the
    // squared distance is 4 + 1 = 5.
    const float t = length2 > 0.0f ? std::clamp(b2Dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
    return (p - (a + t * ab)).LengthSquared();
}

bool CircleMeetsConvex(const b2CircleShape& circle, const Convex& c) {
    const b2Vec2 p = circle.m_p;
    // A centre inside the polygon may be farther than the radius from all its edges, as with
    // radius 1 in the middle of a 100-unit box, so the edge distances alone would miss it.
    if (c.count >= 3) {
        bool inside = true;
        for (int i = 0; i < c.count && inside; ++i) {
            const b2Vec2 edge = c.vertices[(i + 1) % c.count] - c.vertices[i];
            inside = b2Cross(edge, p - c.vertices[i]) >= 0.0f;  // counter-clockwise: inside is on the left
        }
        if (inside) return true;
    }
    const float r2 = circle.m_radius * circle.m_radius;
    // A segment has one edge; the modulo would walk it back a second time.
    const int edges = c.count >= 3 ? c.count : 1;
    for (int i = 0; i < edges; ++i) {
        if (SquaredDistanceToSegment(p, c.vertices[i], c.vertices[(i + 1) % c.count]) <= r2) return true;
    }
    return false;
}

bool ShapesOverlap(const b2Shape& a, const b2Shape& b) {
    const bool aRound = a.GetType() == b2Shape::e_circle;
    const bool bRound = b.GetType() == b2Shape::e_circle;
    if (aRound && bRound) {
        const auto& ca = static_cast<const b2CircleShape&>(a);
        const auto& cb = static_cast<const b2CircleShape&>(b);
        const float reach = ca.m_radius + cb.m_radius;
        return (ca.m_p - cb.m_p).LengthSquared() <= reach * reach;
    }
    if (aRound) return CircleMeetsConvex(static_cast<const b2CircleShape&>(a), ConvexOf(b));
    if (bRound) return CircleMeetsConvex(static_cast<const b2CircleShape&>(b), ConvexOf(a));
    const Convex ca = ConvexOf(a);
    const Convex cb = ConvexOf(b);
    // Edge normals alone cannot part two segments lying on one line with a gap between them. The
    // bounds test that Overlaps makes beforehand rejects that case, so it must stay ahead of this
    // call.
    return !SeparatedByEdgeOf(ca, cb) && !SeparatedByEdgeOf(cb, ca);
}

}  // namespace

const b2Shape& ColliderGeometry::ShapeOf(const Piece& piece) {
    // std::visit needs one return type for all alternatives, hence the spelled-out base reference.
    // It points into the piece and is valid only as long as that is.
    return std::visit([](const auto& shape) -> const b2Shape& { return shape; }, piece);
}

bool ColliderGeometry::MakePolygon(const b2Vec2* corners, int count, b2PolygonShape& out) {
    if (count < 3 || count > b2_maxPolygonVertices) return false;
    float twiceArea = 0.0f;
    for (int i = 0; i < count; ++i) twiceArea += b2Cross(corners[i], corners[(i + 1) % count]);
    // The sum is twice the signed area, positive for counter-clockwise corners. The finite test is
    // needed because NaN compares false and would slip past the area limit.
    if (!std::isfinite(twiceArea) || std::fabs(twiceArea) < 2.0f * kMinExtent * kMinExtent) return false;
    const bool clockwise = twiceArea < 0.0f;
    out.m_count = count;
    // Box2D polygons are counter-clockwise, so clockwise input is stored in reverse. The outward
    // normals below and the inside test in CircleMeetsConvex rely on this.
    for (int i = 0; i < count; ++i) out.m_vertices[i] = corners[clockwise ? count - 1 - i : i];
    b2Vec2 centroid(0.0f, 0.0f);
    float area = 0.0f;
    const b2Vec2 origin = out.m_vertices[0];
    for (int i = 0; i < count; ++i) {
        const b2Vec2 edge = out.m_vertices[(i + 1) % count] - out.m_vertices[i];
        // So short an edge gives no dependable normal. By now `out` is partly overwritten, so a
        // caller must not use it after false.
        if (edge.Length() < kMinExtent) return false;
        // Turns the edge a quarter to the right, which is outward here: a bottom edge (2, 0)
        // becomes (0, -2) and then (0, -1).
        out.m_normals[i] = b2Cross(edge, 1.0f);
        out.m_normals[i].Normalize();
        const float triangle = 0.5f * b2Cross(out.m_vertices[i] - origin, out.m_vertices[(i + 1) % count] - origin);
        area += triangle;
        // Sums the centroids of a triangle fan around the first vertex, weighted by area and
        // measured from that vertex. For a unit square at the origin the two real triangles add
        // (1/3, 1/6) and (1/6, 1/3), giving (0.5, 0.5) over area 1.
        centroid += (triangle / 3.0f) * (out.m_vertices[i] + out.m_vertices[(i + 1) % count] - 2.0f * origin);
    }
    out.m_centroid = origin + (1.0f / area) * centroid;
    // ComputeAABB widens the bounds by this radius. At zero they run exactly through the outer
    // vertices, which the equality test in NoteAxisBox needs.
    out.m_radius = 0.0f;
    return true;
}

ColliderGeometry ColliderGeometry::Build(const ShapeDesc& desc, const PlaneTransform& t, std::string& problem) {
    ColliderGeometry g;
    g.Rebuild(desc, t, problem);
    return g;
}

bool ColliderGeometry::RebuildBoxInPlace(const ShapeDesc& desc, const PlaneTransform& t, std::string& problem) {
    // Only the plain case: anything refused goes the long way, which says why.
    if (!t.IsFinite() || !desc.offset.IsValid() || !(desc.size.x > 0.0f && desc.size.y > 0.0f) ||
        !desc.size.IsValid() || ScaledToNothing(t))
        return false;
    b2Vec2 corners[4];
    BoxCorners(desc, t, corners);
    // Rebuild has checked that there is one piece and that it is a polygon; std::get would throw
    // otherwise. Should MakePolygon fail halfway, Rebuild clears this piece and starts over.
    auto& box = std::get<b2PolygonShape>(pieces[0]);
    if (!MakePolygon(corners, 4, box)) return false;
    problem.clear();
    box.ComputeAABB(&aabb, kIdentity, 0);
    // Add is bypassed here, so the piece bounds, the whole bounds and axisBox must all be
    // refreshed by hand.
    pieceAabbs[0] = aabb;
    NoteAxisBox();
    return true;
}

void ColliderGeometry::Rebuild(const ShapeDesc& desc, const PlaneTransform& t, std::string& problem) {
    // A walker's box is rebuilt at every move: made again where it is kept.
    if (desc.kind == ShapeKind::Box && pieces.size() == 1 && std::holds_alternative<b2PolygonShape>(pieces[0]) &&
        RebuildBoxInPlace(desc, t, problem))
        return;
    // Resetting before the checks means that the early returns below leave an empty geometry, not
    // the previous shape.
    pieces.clear();
    pieceAabbs.clear();
    aabb = b2AABB{{0.0f, 0.0f}, {0.0f, 0.0f}};
    axisBox = false;
    problem.clear();
    if (!t.IsFinite()) {
        problem = "its object's transform is not finite";
        return;
    }
    if (!desc.offset.IsValid()) {
        problem = "its offset is not finite";
        return;
    }
    switch (desc.kind) {
        case ShapeKind::Box: {
            // Written as "not greater than zero" so that NaN is refused along with zero and
            // negative sizes; IsValid then catches infinity.
            if (!(desc.size.x > 0.0f && desc.size.y > 0.0f) || !desc.size.IsValid()) {
                problem = "its size must be positive";
                return;
            }
            if (ScaledToNothing(t)) {
                problem = "its object is scaled to nothing";
                return;
            }
            b2Vec2 corners[4];
            BoxCorners(desc, t, corners);
            b2PolygonShape box;
            if (!MakePolygon(corners, 4, box)) {
                problem = "it is too thin to enclose an area";
                return;
            }
            Add(box);
            break;
        }
        case ShapeKind::Circle: {
            if (!(desc.radius > 0.0f) || !std::isfinite(desc.radius)) {
                problem = "its radius must be positive";
                return;
            }
            // A circle stays a circle under uneven scales, as only RadiusScale() enters. It is
            // therefore judged by its scaled radius, not by the determinant.
            const float r = desc.radius * t.RadiusScale();
            if (!(r >= kMinExtent) || !std::isfinite(r)) {
                problem = "its object is scaled to nothing";
                return;
            }
            b2CircleShape circle;
            circle.m_p = t.Apply(desc.offset);
            circle.m_radius = r;
            Add(circle);
            break;
        }
        case ShapeKind::Polygon: {
            std::vector<Vector2> local;
            local.reserve(desc.points.size());
            for (const b2Vec2& p : desc.points) local.push_back({p.x + desc.offset.x, p.y + desc.offset.y});
            // This local hides the member of the same name; Add and Empty below still work on the
            // member.
            std::vector<std::vector<Vector2>> pieces;
            // Splitting happens before placement: an affine transform keeps convex pieces convex,
            // and MakePolygon mends the winding if it mirrors them.
            if (!PolygonTriangulator::SplitConvex(local, b2_maxPolygonVertices, pieces, problem)) return;
            if (ScaledToNothing(t)) {
                problem = "its object is scaled to nothing";
                return;
            }
            for (const std::vector<Vector2>& piece : pieces) {
                // The array has no bounds check of its own; the vertex limit passed to SplitConvex
                // is what keeps a piece within it.
                b2Vec2 corners[b2_maxPolygonVertices];
                for (size_t i = 0; i < piece.size(); ++i) corners[i] = t.Apply(b2Vec2(piece[i].x, piece[i].y));
                b2PolygonShape polygon;
                // Slivers left by ear clipping carry no area worth testing against.
                if (MakePolygon(corners, static_cast<int>(piece.size()), polygon)) Add(polygon);
            }
            if (Empty()) problem = "it encloses no area";
            break;
        }
        case ShapeKind::Edge: {
            if (desc.points.size() < 2) {
                problem = "an edge needs at least two points";
                return;
            }
            // The points form an open chain: four points give at most three segments, and the last
            // is not joined to the first.
            for (size_t i = 0; i + 1 < desc.points.size(); ++i) {
                const b2Vec2 a = t.Apply(desc.points[i] + desc.offset);
                const b2Vec2 b = t.Apply(desc.points[i + 1] + desc.offset);
                if (!a.IsValid() || !b.IsValid()) {
                    // Earlier segments may already have been added, so they are taken out again to
                    // keep a failed geometry empty.
                    pieces.clear();
                    pieceAabbs.clear();
                    aabb = b2AABB{{0.0f, 0.0f}, {0.0f, 0.0f}};
                    problem = "a point is not a finite number";
                    return;
                }
                // A repeated point is skipped, not refused: the segments on either side of it
                // still meet there.
                if ((b - a).Length() < kMinExtent) continue;
                b2EdgeShape edge;
                edge.SetTwoSided(a, b);
                edge.m_radius = 0.0f;
                Add(edge);
            }
            if (Empty()) problem = "all its points coincide";
            break;
        }
    }
    return;
}

void ColliderGeometry::Add(Piece piece) {
    b2AABB box;
    ShapeOf(piece).ComputeAABB(&box, kIdentity, 0);
    // The zeroed bounds are a point at the origin, not an empty box. Combining a first piece from
    // (5, 5) to (6, 6) with them would stretch the bounds to (0, 0).
    if (pieces.empty()) {
        aabb = box;
    } else {
        aabb.Combine(box);
    }
    pieces.push_back(std::move(piece));
    pieceAabbs.push_back(box);
    NoteAxisBox();
}

// Exact comparison works because the bounds are the minimum and maximum of these same vertices. A
// square standing on its point, with corners such as (1, 0) and (0, 1) in bounds from -1 to 1,
// fails since 0 lies on neither side.
void ColliderGeometry::NoteAxisBox() {
    axisBox = false;
    const auto* polygon = pieces.size() == 1 ? std::get_if<b2PolygonShape>(&pieces[0]) : nullptr;
    if (polygon != nullptr && polygon->m_count == 4) {
        // Four corners each on the bounds' sides in both axes: the bounds themselves.
        axisBox = true;
        for (int i = 0; i < 4; ++i) {
            const b2Vec2 v = polygon->m_vertices[i];
            axisBox = axisBox && (v.x == aabb.lowerBound.x || v.x == aabb.upperBound.x) &&
                      (v.y == aabb.lowerBound.y || v.y == aabb.upperBound.y);
        }
    }
}

bool ColliderGeometry::Overlaps(const b2Shape& shape, const b2AABB& shapeAabb) const {
    if (pieces.empty() || !b2TestOverlap(aabb, shapeAabb)) return false;
    if (axisBox && shape.GetType() == b2Shape::e_circle)
        return CircleMeetsBox(static_cast<const b2CircleShape&>(shape), aabb);
    // A single piece's bounds are the whole bounds, just tested: its own list,
    // seldom in cache, is not read.
    if (pieces.size() == 1) return ShapesOverlap(ShapeOf(pieces[0]), shape);
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!b2TestOverlap(pieceAabbs[i], shapeAabb)) continue;
        if (ShapesOverlap(ShapeOf(pieces[i]), shape)) return true;
    }
    return false;
}

bool ColliderGeometry::Overlaps(const ColliderGeometry& other) const {
    if (pieces.empty() || other.pieces.empty() || !b2TestOverlap(aabb, other.aabb)) return false;
    // Either way round, a circle and an unturned box meet by the same test.
    if (const b2CircleShape* circle = AsCircle(); circle != nullptr && other.axisBox)
        return CircleMeetsBox(*circle, other.aabb);
    for (size_t i = 0; i < other.pieces.size(); ++i) {
        if (Overlaps(ShapeOf(other.pieces[i]), other.pieceAabbs[i])) return true;
    }
    return false;
}

// The point is made a box without size, so the bounds test doubles as a point test that includes
// the border. An edge contains no point, as Box2D's TestPoint is false for edges.
bool ColliderGeometry::Contains(b2Vec2 point) const {
    const b2AABB at{point, point};
    if (pieces.empty() || !b2TestOverlap(aabb, at)) return false;
    if (axisBox) return true;  // within the bounds is within the box
    if (pieces.size() == 1) return ShapeOf(pieces[0]).TestPoint(kIdentity, point);
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (b2TestOverlap(pieceAabbs[i], at) && ShapeOf(pieces[i]).TestPoint(kIdentity, point)) return true;
    }
    return false;
}

bool ColliderGeometry::RayCast(const b2RayCastInput& input, b2RayCastOutput& output) const {
    bool hit = false;
    b2RayCastInput clipped = input;
    for (const Piece& piece : pieces) {
        b2RayCastOutput candidate;
        if (ShapeOf(piece).RayCast(&candidate, clipped, kIdentity, 0)) {
            hit = true;
            output = candidate;
            // Shortening the ray to the latest hit leaves the nearest one in `output`: with pieces
            // crossed at 0.7, 0.4 and 0.9, the second replaces the first and the third is out of
            // reach. Without a hit `output` is not written.
            clipped.maxFraction = candidate.fraction;
        }
    }
    return hit;
}

}  // namespace engine::physics
