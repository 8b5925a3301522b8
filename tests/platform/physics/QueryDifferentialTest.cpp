// The physics queries against an exact calculation: seeded random scenes of boxes, spheres and
// capsules (rotated, some under scaled and mirrored parents, some triggers, on two layers) and
// random queries of every kind. The reference is written here, in double precision, from the
// documented rules alone (Collider.h, Physics.h): shapes from the transform chain, and every
// cast found by searching the distance along the ray, which is convex for a convex shape, so it
// shares nothing with the engine's own shape tests.
//
// Tolerances: a hit point on the surface within 2e-4 m (plus 2e-5 of the distance); its distance
// and place along the cast within that divided by the sine of the angle between the cast and
// the surface (at least 0.01); a normal within 0.5 degrees. A collider the reference finds within 2e-4 m of grazing (a cast that just touches
// or just misses, a start on its surface, a hit at the very end of the cast, an overlap at the
// edge) may go either way and is not compared; nor is a ray's normal within 2e-4 m of a box
// edge, where two faces are equally right.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/object/GameObject.h"
#include "platform/runtime/Random.h"

using namespace platform;
using QTI = QueryTriggerInteraction;

namespace gatehold::test {
namespace {

using dvec3 = glm::dvec3;
using dquat = glm::dquat;

constexpr double kGraze = 2e-4;
constexpr double kFar = 500;  // beyond every scene: an infinite cast ends here
constexpr float kInf = std::numeric_limits<float>::infinity();

dvec3 D(const Vector3& v) {
    return {v.x, v.y, v.z};
}

// One node of a scene: its local pose as the engine holds it (floats), and its parent.
struct Node {
    int parent = -1;
    Vector3 position{0}, scale{1};
    Quaternion rotation{1, 0, 0, 0};
};

// The documented transform rules in double: points through the whole chain, rotations as the
// product of local rotations, the world scale as the product of local scales.
struct Chain {
    std::vector<Node> nodes;

    dvec3 Point(int i, dvec3 p) const {
        for (; i >= 0; i = nodes[i].parent) {
            const Node& n = nodes[i];
            p = Q(n.rotation) * (D(n.scale) * p) + D(n.position);
        }
        return p;
    }
    dquat Rotation(int i) const {
        dquat q(1, 0, 0, 0);
        for (; i >= 0; i = nodes[i].parent)
            q = Q(nodes[i].rotation) * q;
        return glm::normalize(q);
    }
    dvec3 Scale(int i) const {
        dvec3 s(1);
        for (; i >= 0; i = nodes[i].parent)
            s *= D(nodes[i].scale);
        return s;
    }
    static dquat Q(const Quaternion& q) { return glm::normalize(dquat(q.w, q.x, q.y, q.z)); }
};

enum class Kind { Box, Sphere, Capsule };

struct RefShape {
    Kind kind;
    Collider* collider = nullptr;
    int layer = 0;
    bool trigger = false;
    dvec3 center{0};
    dquat rotation{1, 0, 0, 0};
    dvec3 half{0};                           // box
    dvec3 p0{0}, p1{0};                      // sphere and capsule core
    double radius = 0;                       // sphere and capsule
    double Distance(const dvec3& p) const {  // from p to the solid shape; 0 inside
        if (kind == Kind::Box) {
            const dvec3 l = glm::conjugate(rotation) * (p - center);
            return glm::length(glm::max(glm::abs(l) - half, dvec3(0)));
        }
        return std::max(SegmentDistance(p) - radius, 0.0);
    }
    // The distance from p to the shape's core (box or segment) minus the shape's own radius:
    // negative inside, so a cast can tell a start inside from a start on the surface.
    double Signed(const dvec3& p) const {
        if (kind == Kind::Box) {
            const dvec3 l = glm::conjugate(rotation) * (p - center);
            const dvec3 q = glm::abs(l) - half;
            const double outside = glm::length(glm::max(q, dvec3(0)));
            return outside > 0 ? outside : std::max({q.x, q.y, q.z});
        }
        return SegmentDistance(p) - radius;
    }
    dvec3 SegmentPoint(const dvec3& p) const {
        const dvec3 ab = p1 - p0;
        const double len2 = glm::dot(ab, ab);
        const double t = len2 > 0 ? std::clamp(glm::dot(p - p0, ab) / len2, 0.0, 1.0) : 0.0;
        return p0 + ab * t;
    }
    double SegmentDistance(const dvec3& p) const { return glm::length(p - SegmentPoint(p)); }
};

struct RefCast {
    enum class Result { Miss, Hit, Inside, Unsure } result = Result::Miss;
    double distance = 0;
    dvec3 point{0}, normal{0};
    bool normalUnsure = false;
};

// The first contact of a sphere of radius `inflate` (0 for a ray) moving from `o` along the unit
// `d` for `length`, with the shape.
RefCast Cast(const RefShape& s, const dvec3& o, const dvec3& d, double length, double inflate) {
    RefCast c;
    const auto f = [&](double t) { return s.Signed(o + d * t) - inflate; };
    const double start = f(0);
    if (std::fabs(start) <= kGraze) return {RefCast::Result::Unsure};
    if (start < 0) return {RefCast::Result::Inside};
    // f is convex along the ray outside the shape: a ternary search finds its lowest point.
    double lo = 0, hi = std::min(length, kFar);
    for (int i = 0; i < 200; ++i) {
        const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
        if (f(a) <= f(b))
            hi = b;
        else
            lo = a;
    }
    const double tMin = 0.5 * (lo + hi);
    const double lowest = f(tMin);
    if (lowest > kGraze) return c;
    if (lowest >= -kGraze) return {RefCast::Result::Unsure};
    // Before its lowest point f falls: the first root lies between the start and there.
    lo = 0;
    hi = tMin;
    for (int i = 0; i < 200; ++i) {
        const double m = 0.5 * (lo + hi);
        (f(m) > 0 ? lo : hi) = m;
    }
    c.distance = hi;
    if (length < kFar && c.distance > length - kGraze) return {RefCast::Result::Unsure};
    c.result = RefCast::Result::Hit;
    const dvec3 centre = o + d * c.distance;
    // The outward normal: from the nearest point of the core, or for a ray on a box the face
    // the point is nearest to outside.
    if (s.kind == Kind::Box) {
        const dvec3 l = glm::conjugate(s.rotation) * (centre - s.center);
        const dvec3 q = glm::clamp(l, -s.half, s.half);
        dvec3 n = l - q;
        if (inflate <= 0) {
            const dvec3 excess = glm::abs(l) - s.half;
            int axis = 0;
            for (int i = 1; i < 3; ++i)
                if (excess[i] > excess[axis]) axis = i;
            double second = -1e9;
            for (int i = 0; i < 3; ++i)
                if (i != axis) second = std::max(second, excess[i]);
            c.normalUnsure = excess[axis] - second < kGraze;
            n = dvec3(0);
            n[axis] = l[axis] > 0 ? 1 : -1;
        }
        c.normal = s.rotation * glm::normalize(n);
    } else {
        c.normal = glm::normalize(centre - s.SegmentPoint(centre));
    }
    c.point = centre - c.normal * inflate;
    return c;
}

// Overlap of a sphere with the shape: true, false, or too close to call.
int Overlaps(const RefShape& s, const dvec3& center, double radius) {
    const double gap = s.Distance(center) - radius;
    if (std::fabs(gap) <= kGraze) return -1;
    return gap < 0 ? 1 : 0;
}

class QueryDifferentialTest : public PhysicsTest {
  protected:
    RandomGenerator rng{0};

    float U(float a, float b) { return rng.Range(a, b); }
    Vector3 UVec(float a, float b) { return {U(a, b), U(a, b), U(a, b)}; }
    Quaternion URotation() {
        Quaternion q(U(-1, 1), U(-1, 1), U(-1, 1), U(-1, 1));
        if (glm::length(q) < 0.1f) q = Quaternion(1, 0, 0, 0);
        return glm::normalize(q);
    }

    // A scene of `count` shapes within about 8 m of the origin; a third sit under a parent that
    // is rotated, scaled and sometimes mirrored.
    void BuildScene(int count) {
        chain.nodes.clear();
        shapes.clear();
        for (int i = 0; i < count; ++i) {
            int parent = -1;
            Transform* parentTransform = nullptr;
            if (rng.Range(0, 3) == 0) {
                Node p;
                p.position = UVec(-6, 6);
                p.rotation = URotation();
                p.scale = UVec(0.5f, 1.8f);
                if (rng.Range(0, 3) == 0) p.scale[rng.Range(0, 3)] *= -1;  // mirrored
                parent = static_cast<int>(chain.nodes.size());
                chain.nodes.push_back(p);
                GameObject* go = Create("Parent");
                Apply(*go->transform(), p);
                parentTransform = go->transform();
            }
            Node n;
            n.parent = parent;
            n.position = parent < 0 ? UVec(-7, 7) : UVec(-2, 2);
            n.rotation = URotation();
            n.scale = rng.Range(0, 2) == 0 ? Vector3(1) : UVec(0.6f, 1.6f);
            const int self = static_cast<int>(chain.nodes.size());
            chain.nodes.push_back(n);
            GameObject* go = Create("Shape" + std::to_string(i), parentTransform);
            Apply(*go->transform(), n);
            go->layer = rng.Range(0, 2);

            RefShape s;
            s.layer = go->layer;
            const Vector3 center = rng.Range(0, 2) == 0 ? Vector3(0) : UVec(-0.3f, 0.3f);
            s.center = chain.Point(self, D(center));
            s.rotation = chain.Rotation(self);
            const dvec3 scale = glm::abs(chain.Scale(self));
            switch (rng.Range(0, 3)) {
                case 0: {
                    s.kind = Kind::Box;
                    auto* box = go->AddComponent<BoxCollider>();
                    const Vector3 size = UVec(0.2f, 2.5f);
                    box->SetSize(size);
                    box->SetCenter(center);
                    s.half = D(size) * scale * 0.5;
                    s.collider = box;
                    break;
                }
                case 1: {
                    s.kind = Kind::Sphere;
                    auto* sphere = go->AddComponent<SphereCollider>();
                    const float r = U(0.1f, 1.2f);
                    sphere->SetRadius(r);
                    sphere->SetCenter(center);
                    s.radius = r * std::max({scale.x, scale.y, scale.z});
                    s.p0 = s.p1 = s.center;
                    s.collider = sphere;
                    break;
                }
                default: {
                    s.kind = Kind::Capsule;
                    auto* capsule = go->AddComponent<CapsuleCollider>();
                    const float r = U(0.1f, 0.8f), h = U(0.2f, 3.5f);
                    const int axis = rng.Range(0, 3);
                    capsule->SetRadius(r);
                    capsule->SetHeight(h);
                    capsule->SetDirection(axis);
                    capsule->SetCenter(center);
                    const double radial = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
                    s.radius = r * radial;
                    const double halfSegment = std::max(0.5 * h * scale[axis] - s.radius, 0.0);
                    dvec3 unit(0);
                    unit[axis] = 1;
                    const dvec3 along = s.rotation * unit;
                    s.p0 = s.center - along * halfSegment;
                    s.p1 = s.center + along * halfSegment;
                    s.collider = capsule;
                }
            }
            s.trigger = rng.Range(0, 5) == 0;
            s.collider->SetIsTrigger(s.trigger);
            shapes.push_back(s);
        }
    }
    static void Apply(Transform& t, const Node& n) {
        t.SetLocalPosition(n.position);
        t.SetLocalRotation(n.rotation);
        t.SetLocalScale(n.scale);
    }

    // Which shapes a query with these filters may see.
    bool Seen(const RefShape& s, int mask, QTI query, bool globalTriggers) const {
        if (!(mask & (1 << s.layer))) return false;
        if (!s.trigger) return true;
        return query == QTI::Collide || (query == QTI::UseGlobal && globalTriggers);
    }
    const RefShape* Find(const Collider* c) const {
        for (const RefShape& s : shapes)
            if (s.collider == c) return &s;
        return nullptr;
    }

    // A cast aimed near a random shape, or from just outside a box's corner or edge where the
    // box grown by the sphere's bounds reach but its rounded shape does not.
    void Aim(float radius, Vector3& origin, Vector3& dir) {
        const RefShape& target =
            shapes[static_cast<size_t>(rng.Range(0, static_cast<int>(shapes.size())))];
        if (radius > 0 && target.kind == Kind::Box && rng.Range(0, 4) == 0) {
            dvec3 local = target.half;
            for (int i = 0; i < 3; ++i)
                if (rng.Range(0, 2) == 0) local[i] = -local[i];
            const int free = rng.Range(0, 4);  // 3: a corner; else an edge along that axis
            dvec3 out(0);
            for (int i = 0; i < 3; ++i)
                if (i != free) out[i] = local[i] > 0 ? 1 : -1;
            if (free < 3) local[free] *= U(-0.9f, 0.9f);
            out = glm::normalize(out);
            const double reach = radius * U(1.02f, 1.3f);
            const dvec3 world = target.center + target.rotation * (local + out * reach);
            origin = Vector3(world);
            dir = glm::normalize(Vector3(target.center - world) + UVec(-0.6f, 0.6f));
            return;
        }
        const dvec3 aim = target.center + dvec3(UVec(-1.2f, 1.2f));
        origin = UVec(-12, 12);
        dir = glm::normalize(Vector3(aim) - origin);
    }

    Chain chain;
    std::vector<RefShape> shapes;
};

struct CastCounts {
    int compared = 0, hits = 0;
};

TEST_F(QueryDifferentialTest, CastsAndOverlapsAgreeWithAnExactReference) {
    const uint32_t seeds[] = {1, 2, 3, 4};
    CastCounts totals;
    int overlapsCompared = 0, scenes = 0;
    for (uint32_t seed : seeds) {
        for (int scene = 0; scene < 6; ++scene, ++scenes) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", scene " + std::to_string(scene));
            rng.Seed(seed * 1000 + static_cast<uint32_t>(scene));
            for (const auto& root : engine().ActiveScene()->objects())
                if (root->transform()->parent() == nullptr) Destroy(root.get());
            Frame();
            BuildScene(rng.Range(6, 14));
            Frame();

            for (int q = 0; q < 150; ++q) {
                const int kind = rng.Range(0, 4);  // ray, segment, sphere cast, overlap
                const int mask = std::array<int, 3>{Physics::AllLayers, 1, 2}[rng.Range(0, 3)];
                const QTI query = static_cast<QTI>(rng.Range(0, 3));
                const bool global = rng.Range(0, 2) == 0;
                Physics::SetQueriesHitTriggers(global);
                const float radius = kind == 2 ? U(0.05f, 1.0f) : 0.0f;

                if (kind == 3) {
                    const Vector3 centre = Vector3(shapes[static_cast<size_t>(rng.Range(
                                                              0, static_cast<int>(shapes.size())))]
                                                       .center) +
                                           UVec(-1.5f, 1.5f);
                    const float r = U(0.05f, 1.5f);
                    const std::vector<Collider*> found =
                        Physics::OverlapSphere(centre, r, mask, query);
                    std::array<Collider*, 64> buffer{};
                    const int n = Physics::OverlapSphereNonAlloc(centre, r, buffer, mask, query);
                    ASSERT_EQ(n, static_cast<int>(std::min<size_t>(found.size(), buffer.size())));
                    for (int i = 0; i < n; ++i)
                        EXPECT_EQ(buffer[static_cast<size_t>(i)], found[static_cast<size_t>(i)]);
                    bool any = false;
                    for (const RefShape& s : shapes) {
                        const bool reported =
                            std::find(found.begin(), found.end(), s.collider) != found.end();
                        if (!Seen(s, mask, query, global)) {
                            EXPECT_FALSE(reported) << "filtered out";
                            continue;
                        }
                        const int expected = Overlaps(s, D(centre), r);
                        if (expected < 0) continue;
                        ++overlapsCompared;
                        any = any || expected == 1;
                        EXPECT_EQ(reported, expected == 1)
                            << "overlap of " << s.collider->gameObject()->name;
                    }
                    if (any) {
                        EXPECT_TRUE(Physics::CheckSphere(centre, r, mask, query));
                    }
                    continue;
                }

                Vector3 origin, dir;
                Aim(radius, origin, dir);
                float length = rng.Range(0, 2) == 0 ? kInf : U(0.5f, 30.0f);
                std::vector<RaycastHit> all;
                RaycastHit first;
                bool gotFirst = false;
                if (kind == 0) {
                    all = Physics::RaycastAll(origin, dir, length, mask, query);
                    gotFirst = Physics::Raycast(origin, dir, first, length, mask, query);
                } else if (kind == 1) {
                    length = U(0.5f, 30.0f);
                    const Vector3 end = origin + dir * length;
                    gotFirst = Physics::Linecast(origin, end, first, mask, query);
                    all = Physics::RaycastAll(origin, dir, length, mask, query);
                    // The segment is the ray of its own length.
                    const dvec3 span = D(end) - D(origin);
                    length = static_cast<float>(glm::length(span));
                } else {
                    all = Physics::SphereCastAll(origin, radius, dir, length, mask, query);
                    gotFirst = Physics::SphereCast(origin, radius, dir, first, length, mask, query);
                }
                std::array<RaycastHit, 64> buffer{};
                const int n =
                    kind == 2   ? Physics::SphereCastNonAlloc(origin, radius, dir, buffer, length,
                                                              mask, query)
                    : kind == 0 ? Physics::RaycastNonAlloc(origin, dir, buffer, length, mask, query)
                                : static_cast<int>(std::min<size_t>(all.size(), 64));
                ASSERT_EQ(n, static_cast<int>(std::min<size_t>(all.size(), buffer.size())));
                if (kind != 1) {
                    for (int i = 0; i < n; ++i)
                        EXPECT_EQ(buffer[static_cast<size_t>(i)].collider,
                                  all[static_cast<size_t>(i)].collider);
                }
                EXPECT_EQ(gotFirst, !all.empty());
                if (gotFirst && !all.empty()) {
                    EXPECT_EQ(first.collider, all.front().collider);
                }

                const dvec3 o = D(origin), d = glm::normalize(D(dir));
                const double L = std::isinf(length) ? kFar : length;
                for (size_t i = 1; i < all.size(); ++i)
                    EXPECT_LE(all[i - 1].distance, all[i].distance) << "sorted by distance";
                for (const RefShape& s : shapes) {
                    const RaycastHit* mine = nullptr;
                    for (const RaycastHit& h : all)
                        if (h.collider == s.collider) mine = &h;
                    if (!Seen(s, mask, query, global)) {
                        EXPECT_EQ(mine, nullptr) << "filtered out";
                        continue;
                    }
                    const RefCast ref = Cast(s, o, d, L, radius);
                    if (ref.result == RefCast::Result::Unsure) continue;
                    ++totals.compared;
                    const std::string what = std::string(kind == 2 ? "sphere cast" : "ray") +
                                             " on " + s.collider->gameObject()->name;
                    if (ref.result != RefCast::Result::Hit) {
                        EXPECT_EQ(mine, nullptr)
                            << what << ": a hit the reference does not see"
                            << (mine ? " at " + std::to_string(mine->distance) : std::string());
                        continue;
                    }
                    ++totals.hits;
                    ASSERT_NE(mine, nullptr)
                        << what << ": missed, the reference hits at " << ref.distance;
                    // Along the ray a hit is as sharp as the ray is steep: a ray that grazes a
                    // surface at a small angle moves its hit far for a small error across it.
                    // The point itself must lie on the surface whatever the angle.
                    const double tol = kGraze + 2e-5 * ref.distance;
                    const double steep = std::max(std::fabs(glm::dot(d, ref.normal)), 0.01);
                    EXPECT_NEAR(mine->distance, ref.distance, tol / steep) << what;
                    EXPECT_NEAR(glm::length(D(mine->point) - ref.point), 0, tol / steep) << what;
                    EXPECT_NEAR(s.Signed(D(mine->point)), 0, tol) << what << ": off the surface";
                    EXPECT_NEAR(glm::length(mine->normal), 1, 1e-4) << what;
                    if (!ref.normalUnsure) {
                        const double cosine = glm::dot(glm::normalize(D(mine->normal)), ref.normal);
                        EXPECT_GT(cosine, std::cos(glm::radians(0.5))) << what << ": normal";
                    }
                }
            }
        }
    }
    // The scenes must have exercised the queries, not only missed.
    EXPECT_GT(totals.hits, 800);
    EXPECT_GT(totals.compared, 4000);
    EXPECT_GT(overlapsCompared, 2000);
    EXPECT_EQ(scenes, 24);
}

}  // namespace
}  // namespace gatehold::test
