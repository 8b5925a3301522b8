// PhysicsWorld: the engine's one physics world (Bullet inside), shared by all loaded scenes.
//
// Units: metres, seconds, kilograms; gravity starts at (0, -9.81, 0). The world runs as the
// engine's Physics system: in every fixed step, after FixedUpdate, it makes one simulation step
// of fixedDeltaTime, writes the poses of dynamic bodies to their transforms, then computes and
// delivers trigger events. It mirrors the scene lazily: colliders and bodies join when they are
// enabled and active, leave when disabled, deactivated or destroyed, and static colliders and
// kinematic bodies follow their transforms; the mirror is brought up to date before each step
// and before each query, so queries always see the current state.
//
// Trigger events. A pair of colliders meets when at least one of them is a trigger, both are in
// the world, at least one has an attached Rigidbody (kinematic counts), they do not share the
// same Rigidbody, their layers are not ignored by the layer collision matrix, and their shapes
// touch or overlap after the step. Enter is delivered at the first step the pair meets, Stay at
// every later step it still meets, Exit at the first step it no longer does; between steps
// nothing is delivered, so a collider switched off and on again between two steps leaves no
// trace. Each event goes to both sides: to every component of the collider's object (disabled
// components too, so they can re-enable themselves; not components being destroyed), then to
// those of its attached Rigidbody's object when that is another object, each time with the
// other side's collider. Pairs are delivered in order of (lower, higher) collider instance id,
// the lower side first. A side whose object is no longer active in the hierarchy gets nothing.
// When a pair stops meeting because a collider was disabled, its object deactivated, or its
// trigger flag or layers changed, Exit goes at the next step to each side whose object is
// still active (so a disabled collider's own object hears it too). When either collider was
// destroyed by then, neither side gets an Exit: there is no collider left to name.
//
// Callbacks may create, move, enable, disable, deactivate and destroy objects and run queries;
// what they change is seen by the next query and the next step. They must not delete the engine
// or run frames.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/math/Math.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Engine.h"

namespace platform {

class Collider;
class Rigidbody;
enum class ForceMode;

class PhysicsWorld final : public Service {
  public:
    static constexpr ServiceId kId = ServiceId::Physics;

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The current engine's world, created on first use.
    static PhysicsWorld& Get();
    // The world if one exists.
    static PhysicsWorld* Current();

    void Run() override;

    Vector3 gravity() const;
    void SetGravity(const Vector3& value);
    bool queriesHitTriggers() const;
    void SetQueriesHitTriggers(bool value);
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;

    // Queries; Physics.h states their rules. `direction` need not be unit length.
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                 QueryTriggerInteraction query, RaycastHit* hit);
    int RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                   int layerMask, QueryTriggerInteraction query, std::vector<RaycastHit>& out);
    int RaycastNonAlloc(const Vector3& origin, const Vector3& direction, float maxDistance,
                        int layerMask, QueryTriggerInteraction query, std::span<RaycastHit> out);
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                    float maxDistance, int layerMask, QueryTriggerInteraction query,
                    RaycastHit* hit);
    int SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                      float maxDistance, int layerMask, QueryTriggerInteraction query,
                      std::vector<RaycastHit>& out);
    int SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction,
                           float maxDistance, int layerMask, QueryTriggerInteraction query,
                           std::span<RaycastHit> out);
    int OverlapSphere(const Vector3& center, float radius, int layerMask,
                      QueryTriggerInteraction query, std::vector<Collider*>& out);
    int OverlapSphereNonAlloc(const Vector3& center, float radius, int layerMask,
                              QueryTriggerInteraction query, std::span<Collider*> out);

    // Counters for tests and benchmarks, after bringing the mirror up to date.
    int ColliderCount();           // colliders in the world
    int BodyCount();               // rigid bodies in the world
    int TriggerPairCount() const;  // pairs that met at the last step

    // Engine use: the components report their lifecycle and changes here.
    void ColliderEnabled(Collider& c);
    void ColliderDisabled(Collider& c);
    void ColliderChanged(Collider& c);
    void ColliderDestroyed(Collider& c);
    void BodyEnabled(Rigidbody& b);
    void BodyDisabled(Rigidbody& b);
    void BodyChanged(Rigidbody& b);
    void BodyDestroyed(Rigidbody& b);
    Vector3 BodyVelocity(const Rigidbody& b, bool angular) const;
    void SetBodyVelocity(Rigidbody& b, const Vector3& value, bool angular);
    void AddBodyForce(Rigidbody& b, const Vector3& value, ForceMode mode, bool torque);
    void AddBodyExplosion(Rigidbody& b, float force, const Vector3& center, float radius,
                          float upwardsModifier, ForceMode mode);
    void MoveBody(Rigidbody& b, const Vector3* position, const Quaternion* rotation);

    struct Impl;

  private:
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace platform
