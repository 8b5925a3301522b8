// Physics: the queries and settings game code calls, on the current engine's PhysicsWorld.
//
// Units are metres. Every query acts on the current state: colliders enabled, disabled, moved,
// resized, activated or deactivated since the last physics step are taken into account at once.
// Rules shared by all queries:
// - `layerMask` is a bit set of layers (bit 1 << GameObject::layer; a LayerMask converts to it);
//   AllLayers takes every one;
// - trigger colliders are skipped unless the query's QueryTriggerInteraction says Collide, or it
//   says UseGlobal and queriesHitTriggers() is on (off by default);
// - a length (maxDistance, segment length) of zero or less, a zero direction or a negative
//   radius finds nothing;
// - a ray or segment that starts inside a collider does not report that collider (a sphere cast:
//   a collider that the sphere overlaps at its start);
// - results come in a fixed order: by distance, then by collider instance id (overlaps: by
//   collider instance id only); the single-hit forms return the first of that order.
// Queries may run anywhere, trigger callbacks included; they never call game code. A
// RaycastHit's pointers are valid for the current call only; keep a Ref to hold on to them.
// The NonAlloc forms fill a caller's buffer (the first results of the order, at most its size)
// and return the count; they allocate nothing once the world's scratch space has grown.
#pragma once

#include <limits>
#include <span>
#include <vector>

#include "platform/math/Math.h"

namespace platform {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vector3 point{0, 0, 0};   // on the collider's surface
    Vector3 normal{0, 0, 0};  // outward, unit length
    float distance = 0;       // from the origin along the direction (sphere casts: the centre)
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's attached rigid body, if any
    // The rigid body's object's transform when the collider has one, else the collider's own.
    Transform* transform = nullptr;
};

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

class Physics {
  public:
    static constexpr int AllLayers = -1;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    using QTI = QueryTriggerInteraction;

    // Settings of the current world (reset with each engine).
    static Vector3 gravity();
    static void SetGravity(const Vector3& value);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);
    // Bodies and triggers on layers a and b stop meeting (queries are not affected).
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);

    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = kInfinity, int layerMask = AllLayers,
                        QTI query = QTI::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, int layerMask = AllLayers,
                        QTI query = QTI::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = kInfinity,
                                              int layerMask = AllLayers,
                                              QTI query = QTI::UseGlobal);
    static int RaycastNonAlloc(const Vector3& origin, const Vector3& direction,
                               std::span<RaycastHit> results, float maxDistance = kInfinity,
                               int layerMask = AllLayers, QTI query = QTI::UseGlobal);

    // A segment from start to end.
    static bool Linecast(const Vector3& start, const Vector3& end, int layerMask = AllLayers,
                         QTI query = QTI::UseGlobal);
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                         int layerMask = AllLayers, QTI query = QTI::UseGlobal);

    // A sphere of `radius` swept from `origin` along `direction`.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                           RaycastHit& hit, float maxDistance = kInfinity,
                           int layerMask = AllLayers, QTI query = QTI::UseGlobal);
    static std::vector<RaycastHit> SphereCastAll(const Vector3& origin, float radius,
                                                 const Vector3& direction,
                                                 float maxDistance = kInfinity,
                                                 int layerMask = AllLayers,
                                                 QTI query = QTI::UseGlobal);
    static int SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction,
                                  std::span<RaycastHit> results, float maxDistance = kInfinity,
                                  int layerMask = AllLayers, QTI query = QTI::UseGlobal);

    // Colliders touching or inside the sphere.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                                int layerMask = AllLayers,
                                                QTI query = QTI::UseGlobal);
    static int OverlapSphereNonAlloc(const Vector3& center, float radius,
                                     std::span<Collider*> results, int layerMask = AllLayers,
                                     QTI query = QTI::UseGlobal);
    // Every collider into `results` (cleared first), reusing its storage: it allocates only
    // when it must grow. Answers how many.
    static int OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results,
                             int layerMask = AllLayers, QTI query = QTI::UseGlobal);
    static bool CheckSphere(const Vector3& center, float radius, int layerMask = AllLayers,
                            QTI query = QTI::UseGlobal);
};

}  // namespace platform
