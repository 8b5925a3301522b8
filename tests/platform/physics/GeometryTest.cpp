/*
 * Checks the distance, overlap and cast functions on plain shapes, with no scene or physics world.
 * BoxShape and Capsule fill a WorldShape for the two kinds used here; a ball is a capsule whose
 * ends coincide. Tables of cases carry results worked out by hand, and overlaps are asked both
 * ways round. One further test compares the capsule-box overlap with the full distance calculation
 * over thousands of generated cases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "platform/physics/Geometry.h"

using namespace platform;
using namespace platform::geometry;

namespace {

WorldShape BoxShape(const Vector3& center, const Vector3& half,
                    const Quaternion& rotation = Quaternion(1, 0, 0, 0)) {
    WorldShape s;
    s.kind = ShapeKind::Box;
    s.center = center;
    s.half = half;
    s.rotation = rotation;
    return s;
}

// Leaves `half` and `rotation` as they are by default, since a swept shape is given by its two
// ends and a radius.
WorldShape Capsule(const Vector3& p0, const Vector3& p1, float radius) {
    WorldShape s;
    s.kind = ShapeKind::Swept;
    s.p0 = p0;
    s.p1 = p1;
    s.center = (p0 + p1) * 0.5f;
    s.radius = radius;
    return s;
}

Quaternion TurnY(float degrees) {
    return glm::angleAxis(glm::radians(degrees), Vector3(0, 1, 0));
}

struct SegmentBoxCase {
    const char* name;
    Vector3 a, b;
    float distance;
};

TEST(GeometryTest, SegmentToBoxDistance) {
    // The box is centred on the origin and the segment is given in the box's own frame, so no
    // rotation comes in.
    const Vector3 half(1, 1, 1);
    // In the last row the nearest point lies within the segment, not at an end: halfway along, at
    // (2, 2, 1), against the box's (1, 1, 1), which gives sqrt(2).
    const SegmentBoxCase cases[] = {
        {"crossing the box", {-3, 0, 0}, {3, 0, 0}, 0},
        {"one end inside", {0, 0, 0}, {0, 5, 0}, 0},
        {"parallel above a face, ends beyond its edges", {-3, 2, 0}, {3, 2, 0}, 1},
        {"nearest at an end, facing a face", {0, 3, 0}, {0, 6, 0}, 2},
        {"nearest at an end, facing a corner", {2, 2, 2}, {5, 5, 5}, std::sqrt(3.0f)},
        {"skew over an edge", {2, 2, -3}, {2, 2, 3}, std::sqrt(2.0f)},
        {"diagonal past a corner", {3, 1, 1}, {1, 3, 1}, std::sqrt(2.0f)},
    };
    for (const SegmentBoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The function returns a squared distance, hence the root. Swapping the segment's ends
        // must not change the answer.
        EXPECT_NEAR(std::sqrt(SegmentBoxDistanceSq(c.a, c.b, half)), c.distance, 1e-5f);
        EXPECT_NEAR(std::sqrt(SegmentBoxDistanceSq(c.b, c.a, half)), c.distance, 1e-5f);
    }
}

TEST(GeometryTest, SegmentToSegmentDistanceHandlesParallelAndDegenerateSegments) {
    // The expected values are squares: 3 m between the parallel segments gives 9, the gap from x =
    // 2 to 4 gives 4, and the point (1, 1, 1) is sqrt(2) from the Z axis, giving 2.
    EXPECT_NEAR(SegmentSegmentDistanceSq({0, 0, 0}, {2, 0, 0}, {1, 1, -1}, {1, 1, 1}), 1, 1e-6f);
    EXPECT_NEAR(SegmentSegmentDistanceSq({0, 0, 0}, {2, 0, 0}, {1, 3, 0}, {5, 3, 0}), 9, 1e-6f)
        << "parallel, overlapping";
    EXPECT_NEAR(SegmentSegmentDistanceSq({0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {6, 0, 0}), 4, 1e-6f)
        << "collinear, apart";
    EXPECT_NEAR(SegmentSegmentDistanceSq({1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {0, 0, 4}), 2, 1e-6f)
        << "a point";
}

struct OverlapCase {
    const char* name;
    WorldShape a, b;
    bool overlap;
};

TEST(GeometryTest, ShapePairOverlaps) {
    const Vector3 one(0.5f, 0.5f, 0.5f);
    // Two cubes turned 45 degrees about different axes meet edge to edge; the gap between them
    // is seen only along the cross product of those edges.
    const Quaternion turnX = glm::angleAxis(glm::radians(45.0f), Vector3(1, 0, 0));
    const Quaternion turnZ = glm::angleAxis(glm::radians(45.0f), Vector3(0, 0, 1));
    const float reach = std::sqrt(0.5f);  // a turned cube's edge sticks out this far
    // Touching counts as overlap. The ball's centre is 0.45 from the turned cube's edge, less than
    // its radius of 0.5; from an unturned face it would be 0.657 away. The capsule's line runs
    // 0.7071 from the cube's edge, between the radii 0.7 and 0.71.
    const OverlapCase cases[] = {
        {"boxes face to face, touching", BoxShape({0, 0, 0}, one), BoxShape({1, 0, 0}, one), true},
        {"boxes apart", BoxShape({0, 0, 0}, one), BoxShape({1.01f, 0, 0}, one), false},
        {"turned boxes, edge past edge", BoxShape({0, 0, 0}, one, turnX),
         BoxShape({0, 2 * reach + 0.01f, 0}, one, turnZ), false},
        {"turned boxes, edges crossing", BoxShape({0, 0, 0}, one, turnX),
         BoxShape({0, 2 * reach - 0.01f, 0}, one, turnZ), true},
        {"box turned to reach a ball", BoxShape({0, 0, 0}, one, TurnY(45)),
         Capsule({reach + 0.45f, 0, 0}, {reach + 0.45f, 0, 0}, 0.5f), true},
        {"capsule beside a box edge", BoxShape({0, 0, 0}, one),
         Capsule({1, 1, -2}, {1, 1, 2}, 0.7f), false},
        {"capsule touching a box edge", BoxShape({0, 0, 0}, one),
         Capsule({1, 1, -2}, {1, 1, 2}, 0.71f), true},
        {"capsules crossing at a distance", Capsule({-1, 0, 0}, {1, 0, 0}, 0.5f),
         Capsule({0, 1.1f, -1}, {0, 1.1f, 1}, 0.5f), false},
        {"capsules crossing, touching", Capsule({-1, 0, 0}, {1, 0, 0}, 0.5f),
         Capsule({0, 1.0f, -1}, {0, 1.0f, 1}, 0.5f), true},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Overlap(c.a, c.b), c.overlap);
        EXPECT_EQ(Overlap(c.b, c.a), c.overlap);
    }
}

// Capsule against box takes shortcuts before the full segment-to-box distance; they must never
// change an answer, least of all at the touching distance, where a crowd standing on the
// ground sits: capsules placed just inside, at and just outside reach of faces, edges and
// corners of a turned and an upright box, and scattered ones, each checked both ways round.
TEST(GeometryTest, CapsuleBoxOverlapAgreesWithTheFullDistance) {
    uint32_t seed = 7;
    // Small generator with a fixed start, so each run draws the same sequence. Unsigned overflow
    // wraps by definition; the upper 24 bits fit a float exactly, which keeps the result in [0,
    // 1).
    auto unit = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    const WorldShape boxes[] = {BoxShape({0, -1, 0}, {100, 1, 100}),
                                BoxShape({3, 1, -2}, {0.5f, 1, 0.25f}, TurnY(30))};
    const float offsets[] = {-1e-3f, -1e-6f, 0, 1e-6f, 1e-3f, 0.05f};
    int disagreements = 0, overlaps = 0, cases = 0;
    auto check = [&](const WorldShape& box, const WorldShape& capsule) {
        // The conjugate of a unit quaternion is its inverse: this brings the capsule's ends into
        // the box's frame, which SegmentBoxDistanceSq expects. `world` below goes the opposite
        // way.
        const Vector3 a = glm::conjugate(box.rotation) * (capsule.p0 - box.center);
        const Vector3 b = glm::conjugate(box.rotation) * (capsule.p1 - box.center);
        const bool full = SegmentBoxDistanceSq(a, b, box.half) <= capsule.radius * capsule.radius;
        disagreements += Overlap(box, capsule) != full;
        disagreements += Overlap(capsule, box) != full;
        overlaps += full;
        ++cases;
    };
    for (const WorldShape& box : boxes) {
        const Vector3 h = box.half;
        auto world = [&](const Vector3& local) { return box.center + box.rotation * local; };
        for (float radius : {0.05f, 0.4f, 1.3f})
            for (float offset : offsets) {
                const float g = radius + offset;  // from the capsule's segment to the box
                // Standing on the top face, upright and lying along it.
                check(box,
                      Capsule(world({0.1f, h.y + g, 0}), world({0.1f, h.y + g + 1, 0}), radius));
                check(box,
                      Capsule(world({-0.2f, h.y + g, 0}), world({0.2f, h.y + g, 0.1f}), radius));
                // Across an edge, and pointing at a corner.
                const float e = g / std::sqrt(2.0f);
                check(box,
                      Capsule(world({h.x + e, h.y + e, -2}), world({h.x + e, h.y + e, 2}), radius));
                // Equal offsets c on three axes make a distance of sqrt(3) * c = g from the
                // corner, just as e on two axes does from the edge above.
                const float c = g / std::sqrt(3.0f);
                check(box, Capsule(world(h + Vector3(c)), world(h + Vector3(c + 1)), radius));
            }
        for (int i = 0; i < 2000; ++i) {
            // Within 1.5 m of the box's faces (of its middle, for the ground).
            auto around = [&] {
                Vector3 p;
                for (int k = 0; k < 3; ++k)
                    p[k] = (unit() - 0.5f) * 2 * (std::min(h[k], 2.0f) + 1.5f);
                return world(p);
            };
            check(box, Capsule(around(), around(), 0.02f + unit() * 1.5f));
        }
    }
    EXPECT_EQ(disagreements, 0);
    // Each box gets 3 * 6 * 4 placed and 2000 scattered capsules, 4144 in all, so between 829 and
    // 3314 of them must overlap. Without these bounds, cases that all had the same answer would
    // pass and prove little.
    EXPECT_GT(overlaps, cases / 5) << "both answers are covered";
    EXPECT_LT(overlaps, cases * 4 / 5) << "both answers are covered";
}

// One cast along `dir` and its expected outcome. `inflate` is the radius of a sphere cast, 0 for a
// plain ray. `distance` and `normal` count only for a Hit, and a zero `normal` means that the
// direction is not compared.
struct CastCase {
    const char* name;
    WorldShape shape;
    Vector3 origin, dir;
    float inflate;
    float maxDistance;
    CastResult result;
    float distance;
    Vector3 normal;
};

TEST(GeometryTest, CastsAgainstEachShape) {
    const Vector3 one(0.5f, 0.5f, 0.5f);
    const Vector3 x(1, 0, 0);
    const float s = std::sqrt(0.5f);
    // For the sphere cast onto a corner, the nearest corner is (4.5, 0.3, 0.3), and 0.3 * 0.3
    // twice is 0.18, so the centre stops sqrt(0.25 - 0.18) = 0.265 before 4.5, at about 4.235. In
    // the near miss the box's lower face is at 0.51, just outside the radius of 0.5.
    const CastCase cases[] = {
        {"box face",
         BoxShape({5, 0, 0}, one),
         {0, 0, 0},
         x,
         0,
         100,
         CastResult::Hit,
         4.5f,
         {-1, 0, 0}},
        // The edge meets two faces at once; either normal will do.
        {"turned box edge first",
         BoxShape({5, 0, 0}, one, TurnY(45)),
         {0, 0, 0},
         x,
         0,
         100,
         CastResult::Hit,
         5 - s,
         {}},
        {"inside a box",
         BoxShape({0, 0, 0}, one),
         {0.2f, 0, 0},
         x,
         0,
         100,
         CastResult::StartsInside,
         0,
         {}},
        {"sphere cast onto a box corner",
         BoxShape({5, 0.8f, 0.8f}, one),
         {0, 0, 0},
         x,
         0.5f,
         100,
         CastResult::Hit,
         4.5f - std::sqrt(0.25f - 0.18f),
         {}},
        {"sphere cast overlapping at the start",
         BoxShape({0.8f, 0, 0}, one),
         {0, 0, 0},
         x,
         0.5f,
         100,
         CastResult::StartsInside,
         0,
         {}},
        {"sphere cast just missing",
         BoxShape({5, 1.01f, 0}, one),
         {0, 0, 0},
         x,
         0.5f,
         100,
         CastResult::Miss,
         0,
         {}},
        {"capsule end on",
         Capsule({3, 0, 0}, {6, 0, 0}, 0.5f),
         {0, 0, 0},
         x,
         0,
         100,
         CastResult::Hit,
         2.5f,
         {-1, 0, 0}},
        {"capsule side",
         Capsule({3, -1, 0}, {3, 1, 0}, 0.5f),
         {0, 0.5f, 0},
         x,
         0,
         100,
         CastResult::Hit,
         2.5f,
         {-1, 0, 0}},
        {"inside a capsule",
         Capsule({3, -1, 0}, {3, 1, 0}, 0.5f),
         {3, 1.2f, 0},
         x,
         0,
         100,
         CastResult::StartsInside,
         0,
         {}},
        {"beyond the length",
         BoxShape({5, 0, 0}, one),
         {0, 0, 0},
         x,
         0,
         4.4f,
         CastResult::Miss,
         0,
         {}},
    };
    for (const CastCase& c : cases) {
        SCOPED_TRACE(c.name);
        CastHit hit;
        // Cast takes the length before the inflation, the reverse of their order in CastCase; both
        // are floats, so a swap would compile.
        const CastResult r = Cast(c.shape, c.origin, c.dir, c.maxDistance, c.inflate, hit);
        ASSERT_EQ(r, c.result);
        if (r != CastResult::Hit) continue;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        EXPECT_NEAR(glm::length(hit.normal), 1, 1e-4f);
        if (c.normal != Vector3(0)) {
            EXPECT_NEAR(glm::length(hit.normal - c.normal), 0, 1e-4f);
        }
    }
}

}  // namespace
