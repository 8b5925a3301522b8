// Exact shape tests behind the physics queries and trigger overlaps (internal to physics/).
//
// Shapes are in world space and world units (metres). A box is a centre, a rotation and half
// extents; spheres and capsules are both "swept" shapes: a segment and a radius (a sphere's
// segment has both ends at its centre). Ray casts take a unit direction and report the entry
// distance and the outward surface normal; a cast that starts strictly inside a shape says so
// instead of hitting it. Casts with an inflation radius are sphere casts (the shape grown by
// that radius). Touching counts as overlapping everywhere. All functions are pure.
#pragma once

#include "platform/math/Math.h"

namespace platform::geometry {

enum class ShapeKind { Box, Swept };

struct WorldShape {
    ShapeKind kind = ShapeKind::Swept;
    Vector3 center{0, 0, 0};  // box centre; midpoint of a swept shape's segment
    // The shape's frame: a box's axes; a swept shape's segment runs along its Y axis.
    Quaternion rotation{1, 0, 0, 0};
    // That frame relative to the collider's object (a capsule turns Y onto its direction).
    Quaternion localRotation{1, 0, 0, 0};
    Vector3 half{0, 0, 0};             // box half extents
    Vector3 p0{0, 0, 0}, p1{0, 0, 0};  // swept segment
    float halfSegment = 0;             // half the segment's length
    float radius = 0;
};

struct Aabb {
    Vector3 min{0, 0, 0}, max{0, 0, 0};
};

struct CastHit {
    float distance = 0;
    Vector3 normal{0, 0, 0};
};

enum class CastResult { Miss, Hit, StartsInside };

Aabb BoundsOf(const WorldShape& shape);

// A ray from `origin` along the unit `dir`, up to `maxDistance`, against `shape` grown by
// `inflate` (0 for a ray, the sphere's radius for a sphere cast).
CastResult Cast(const WorldShape& shape, const Vector3& origin, const Vector3& dir,
                float maxDistance, float inflate, CastHit& hit);

// The point of the solid shape nearest to `p` (`p` itself when inside).
Vector3 ClosestPoint(const WorldShape& shape, const Vector3& p);
float DistanceSqToPoint(const WorldShape& shape, const Vector3& p);  // 0 inside

bool Overlap(const WorldShape& a, const WorldShape& b);
bool OverlapSphere(const WorldShape& shape, const Vector3& center, float radius);

// Building blocks, exposed for tests.
float SegmentSegmentDistanceSq(const Vector3& p0, const Vector3& p1, const Vector3& q0,
                               const Vector3& q1);
// `a`, `b` in the box's own frame; `half` its half extents.
float SegmentBoxDistanceSq(const Vector3& a, const Vector3& b, const Vector3& half);

}  // namespace platform::geometry
