// Queries on the query trees: rays, sphere casts and overlaps.
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/runtime/Log.h"

namespace platform {

// Normalises `direction` into `dir`, or returns false and leaves `dir` untouched. The comparisons
// are negated so that NaN fails them too. An infinite maxDistance passes, and so does a radius of
// 0, which plain rays use.
bool PhysicsWorld::Impl::PrepareRay(const Vector3& origin, const Vector3& direction,
                                    float maxDistance, float radius, Vector3& dir) {
    if (!Finite(origin) || !Finite(direction) || !(maxDistance > 0) || !(radius >= 0) ||
        !std::isfinite(radius))
        return false;
    const float len = glm::length(direction);
    // Finite components can still give an unusable length: around 1e20 their squares overflow a
    // float to infinity, and very tiny ones underflow to 0. Either would spoil the division below.
    if (!(len > 1e-20f) || !std::isfinite(len)) return false;
    dir = direction / len;
    return true;
}

// All hits (or, with `closest`, the first one) into `found`, in order.
void PhysicsWorld::Impl::CastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                 float radius, int layerMask, QueryTriggerInteraction q,
                                 bool closest) {
    // Cleared before the checks, so a rejected ray leaves an empty list, which the callers report
    // as no hit, rather than the results of the previous query.
    found.clear();
    Vector3 d;
    if (!PrepareRay(origin, direction, maxDistance, radius, d)) return;
    Sync();
    const bool withTriggers = WithTriggers(q);
    // The tree walk holds `limit` by reference, so lowering it in the callback prunes the nodes
    // still waiting.
    float limit = maxDistance;
    ForEachOnRay(origin, d, limit, radius, [&](ColliderRec* r) {
        if (!Accepts(*r, layerMask, withTriggers)) return;
        CastHit h;
        // Reaching a leaf only means the ray met its box; this tests the shape itself.
        if (geometry::Cast(r->shape, origin, d, limit, radius, h) != CastResult::Hit) return;
        const Found f{h.distance, r->id, r, h.normal};
        // In closest mode `found` holds at most one entry. With a hit at 5 from id 9, a later one
        // at 5 from id 4 replaces it, since Found orders equal distances by id; leaves entered
        // beyond 5 are then skipped.
        if (!closest) {
            found.push_back(f);
        } else if (found.empty() || f < found[0]) {
            found.assign(1, f);
            limit = h.distance;
        }
    });
    // Leaves arrive in tree order, which is not the order of their hit distances.
    std::sort(found.begin(), found.end());
    // MakeHit reads these three, so hits must be built before another cast overwrites them.
    rayOrigin = origin;
    rayDir = d;
    rayRadius = radius;
}

RaycastHit PhysicsWorld::Impl::MakeHit(const Found& f) const {
    RaycastHit h;
    h.distance = f.distance;
    h.normal = f.normal;
    // The sphere's centre at impact, moved one radius against the normal onto the surface. From
    // the origin along +z with radius 0.5, distance 4 and normal (0, 0, -1), the point is z = 4 +
    // 0.5 = 4.5.
    h.point = rayOrigin + rayDir * f.distance - f.normal * rayRadius;
    h.collider = f.rec->owner;
    h.rigidbody = f.rec->body ? f.rec->body->owner : nullptr;
    h.transform = h.rigidbody ? h.rigidbody->transform() : h.collider->transform();
    return h;
}

void PhysicsWorld::Impl::Overlaps(const Vector3& center, float radius, int layerMask,
                                  QueryTriggerInteraction q) {
    found.clear();
    if (!Finite(center) || !(radius >= 0) || !std::isfinite(radius)) return;
    Sync();
    const bool withTriggers = WithTriggers(q);
    // The walk covers the cube around the sphere, so colliders near its corners are visited too
    // and the exact test drops them.
    ForEachInBox(center - Vector3(radius), center + Vector3(radius), [&](ColliderRec* r) {
        if (!Accepts(*r, layerMask, withTriggers)) return;
        if (geometry::OverlapSphere(r->shape, center, radius))
            found.push_back({0.0f, r->id, r, Vector3(0)});
    });
    // Every distance here is 0, so this orders the results by collider id.
    std::sort(found.begin(), found.end());
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                           int layerMask, QueryTriggerInteraction query, RaycastHit* hit) {
    // A ray is a sphere cast of radius 0, so both share one path and the same rules.
    return SphereCast(origin, 0, direction, maxDistance, layerMask, query, hit);
}

int PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                             int layerMask, QueryTriggerInteraction query,
                             std::vector<RaycastHit>& out) {
    return SphereCastAll(origin, 0, direction, maxDistance, layerMask, query, out);
}

int PhysicsWorld::RaycastNonAlloc(const Vector3& origin, const Vector3& direction,
                                  float maxDistance, int layerMask, QueryTriggerInteraction query,
                                  std::span<RaycastHit> out) {
    return SphereCastNonAlloc(origin, 0, direction, maxDistance, layerMask, query, out);
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                              float maxDistance, int layerMask, QueryTriggerInteraction query,
                              RaycastHit* hit) {
    Impl& m = *m_Impl;
    m.CastAll(origin, direction, maxDistance, radius, layerMask, query, true);
    if (m.found.empty()) return false;
    if (hit) *hit = m.MakeHit(m.found[0]);
    return true;
}

int PhysicsWorld::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                float maxDistance, int layerMask, QueryTriggerInteraction query,
                                std::vector<RaycastHit>& out) {
    Impl& m = *m_Impl;
    m.CastAll(origin, direction, maxDistance, radius, layerMask, query, false);
    // Earlier contents of `out` are dropped even when the cast was rejected or hit nothing.
    out.clear();
    for (const Found& f : m.found)
        out.push_back(m.MakeHit(f));
    return static_cast<int>(out.size());
}

int PhysicsWorld::SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction,
                                     float maxDistance, int layerMask,
                                     QueryTriggerInteraction query, std::span<RaycastHit> out) {
    Impl& m = *m_Impl;
    m.CastAll(origin, direction, maxDistance, radius, layerMask, query, false);
    // Hits are already sorted, so a short span keeps the nearest: with 10 hits and room for 4, the
    // first four are written. Elements past the returned count are left as they were.
    const size_t n = std::min(out.size(), m.found.size());
    for (size_t i = 0; i < n; ++i)
        out[i] = m.MakeHit(m.found[i]);
    return static_cast<int>(n);
}

int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                QueryTriggerInteraction query, std::vector<Collider*>& out) {
    Impl& m = *m_Impl;
    m.Overlaps(center, radius, layerMask, query);
    out.clear();
    for (const Found& f : m.found)
        out.push_back(f.rec->owner);
    return static_cast<int>(out.size());
}

int PhysicsWorld::OverlapSphereNonAlloc(const Vector3& center, float radius, int layerMask,
                                        QueryTriggerInteraction query, std::span<Collider*> out) {
    Impl& m = *m_Impl;
    m.Overlaps(center, radius, layerMask, query);
    // A span that is too short keeps the colliders with the lowest ids, not the nearest ones.
    const size_t n = std::min(out.size(), m.found.size());
    for (size_t i = 0; i < n; ++i)
        out[i] = m.found[i].rec->owner;
    return static_cast<int>(n);
}

}  // namespace platform
