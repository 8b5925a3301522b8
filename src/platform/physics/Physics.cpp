/*
 * A static front for the physics world: each call fetches PhysicsWorld::Get() and forwards to it,
 * and nothing is stored here. Queries come in forms that differ in how results leave: a bool, a
 * single hit, a returned vector, or storage the caller supplies. The world takes its result
 * argument last, so the arguments are reordered on the way through.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"

namespace platform {

Vector3 Physics::gravity() {
    return PhysicsWorld::Get().gravity();
}
void Physics::SetGravity(const Vector3& value) {
    PhysicsWorld::Get().SetGravity(value);
}
bool Physics::queriesHitTriggers() {
    return PhysicsWorld::Get().queriesHitTriggers();
}
void Physics::SetQueriesHitTriggers(bool value) {
    PhysicsWorld::Get().SetQueriesHitTriggers(value);
}
// The settings live in the world, so they are written to and read from whichever world Get()
// returns at that moment.
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    PhysicsWorld::Get().IgnoreLayerCollision(a, b, ignore);
}
bool Physics::GetIgnoreLayerCollision(int a, int b) {
    return PhysicsWorld::Get().GetIgnoreLayerCollision(a, b);
}

// The null hit pointer asks only whether something was struck; the overload below passes the
// caller's hit instead.
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      int layerMask, QTI query) {
    return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, layerMask, query, nullptr);
}
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, int layerMask, QTI query) {
    // Distance and mask are both numbers that convert silently into each other, so a swapped pair
    // would still compile; keep the world's order here.
    return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, layerMask, query, &hit);
}
std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, int layerMask, QTI query) {
    std::vector<RaycastHit> out;
    PhysicsWorld::Get().RaycastAll(origin, direction, maxDistance, layerMask, query, out);
    return out;
}
// The span is a view of the caller's storage, so its length bounds how many hits fit and no vector
// is built here.
int Physics::RaycastNonAlloc(const Vector3& origin, const Vector3& direction,
                             std::span<RaycastHit> results, float maxDistance, int layerMask,
                             QTI query) {
    return PhysicsWorld::Get().RaycastNonAlloc(origin, direction, maxDistance, layerMask, query,
                                               results);
}

// A ray whose limit is the distance between the points: from (0, 0, 0) to (3, 0, 4) it is 5, so
// nothing beyond the end counts. The direction is handed on at full length, not normalized, and
// equal points give a zero direction with a zero limit.
bool Physics::Linecast(const Vector3& start, const Vector3& end, int layerMask, QTI query) {
    const Vector3 d = end - start;
    return PhysicsWorld::Get().Raycast(start, d, glm::length(d), layerMask, query, nullptr);
}
bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int layerMask,
                       QTI query) {
    const Vector3 d = end - start;
    return PhysicsWorld::Get().Raycast(start, d, glm::length(d), layerMask, query, &hit);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                         RaycastHit& hit, float maxDistance, int layerMask, QTI query) {
    // Radius and maximum distance are both floats, so exchanging them would compile and cast a
    // sphere of the wrong size.
    return PhysicsWorld::Get().SphereCast(origin, radius, direction, maxDistance, layerMask, query,
                                          &hit);
}
std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius,
                                               const Vector3& direction, float maxDistance,
                                               int layerMask, QTI query) {
    // A fresh vector for each call; code that queries often can avoid it with the span form below.
    std::vector<RaycastHit> out;
    PhysicsWorld::Get().SphereCastAll(origin, radius, direction, maxDistance, layerMask, query,
                                      out);
    return out;
}
int Physics::SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction,
                                std::span<RaycastHit> results, float maxDistance, int layerMask,
                                QTI query) {
    return PhysicsWorld::Get().SphereCastNonAlloc(origin, radius, direction, maxDistance, layerMask,
                                                  query, results);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QTI query) {
    std::vector<Collider*> out;
    PhysicsWorld::Get().OverlapSphere(center, radius, layerMask, query, out);
    return out;
}
// Takes the caller's vector so that its capacity can be reused between calls. It is passed on as
// it is, without being cleared here.
int Physics::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results,
                           int layerMask, QTI query) {
    return PhysicsWorld::Get().OverlapSphere(center, radius, layerMask, query, results);
}
int Physics::OverlapSphereNonAlloc(const Vector3& center, float radius,
                                   std::span<Collider*> results, int layerMask, QTI query) {
    return PhysicsWorld::Get().OverlapSphereNonAlloc(center, radius, layerMask, query, results);
}
bool Physics::CheckSphere(const Vector3& center, float radius, int layerMask, QTI query) {
    // One slot is enough because only a count above zero matters. The collider written there is
    // dropped, and no vector is needed for a yes or no answer.
    Collider* one[1];
    return PhysicsWorld::Get().OverlapSphereNonAlloc(center, radius, layerMask, query, one) > 0;
}

}  // namespace platform
