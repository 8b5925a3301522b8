// Projectile: every arrow, bullet and ultimate shot. A pooled object with a rigid body, a tip node
// and a trail; it finds what it hits by a line test along its tip's path in every physics step
// (its own collider is off while it flies), damages, sticks and returns to its pool a fixed time
// after launch. Special arrows derive from it and override the five virtual operations.
#pragma once

#include <vector>

#include "core/DamageType.h"
#include "core/GameEvents.h"
#include "core/PooledObject.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Coroutine.h"
#include "platform/scene/LayerMask.h"

class DynamicPooledObject;
class IDamageable;

namespace platform {
class GameObject;
class Rigidbody;
class TrailRenderer;
class Transform;
namespace xr {
class Grabbable;
}
}  // namespace platform

namespace Weapons {

class StickyObject;

template <class T>
struct BurstHit;

class Projectile : public platform::Component, public IDamageSource {
  public:
    static void Reflect(platform::Registrar<Projectile>& r);
    // Hit tests and area searches count trigger colliders: enemy bodies are triggers (they push
    // neither each other nor the gate's volume). Trigger volumes that must not stop a projectile
    // (the gate's, tower ranges) sit on layers outside the projectile masks.
    static constexpr platform::QueryTriggerInteraction kTriggers =
        platform::QueryTriggerInteraction::Collide;

    // Configuration (per projectile kind, from its template).
    float m_speed = 100;  // launch impulse per unit of draw x strength
    float m_damage = 1;
    DamageType m_DamageType = DamageType::Basic;
    bool IsSpecialArrow = false;  // a launch also counts as a special-arrow shot
    bool useGravity = true;
    platform::Ref<platform::Transform> m_tip;  // all hit tests run along its path
    platform::LayerMask m_LayerMask;
    float m_DispawnDelay = 5;  // seconds from launch to the return to the pool
    PooledObject m_HitFX;      // impact effect pool; empty: none
    bool m_IsSticky = true;

    // Run-time state.
    platform::Ref<platform::TrailRenderer> m_trail;
    platform::Ref<platform::Rigidbody> m_rigidBody;
    bool m_isStopped = true;
    platform::Vector3 m_lastPosition{0, 0, 0};
    platform::Ref<platform::xr::Grabbable> m_Grabbable;
    bool m_HasBeenGrabbed = false;
    bool m_OnBow = false;  // handed to the bow while held: not launched when let go
    float m_ArcRatio = 1;
    float m_PulledValue = 1;
    platform::Ref<StickyObject> m_sticky;
    bool m_hitHitable = false;
    bool m_FiredByPlayer = false;
    platform::Ref<platform::GameObject> m_FireByObject;
    platform::Ref<DynamicPooledObject> m_dynamicPoolObject;

    // The player's when it fired it, named by the projectile's type ("Projectile" for a plain
    // arrow, "ExplosiveArrow", ...), or "Ultimate" for the shots of an ultimate weapon (those
    // whose damage type is Ulti, whatever their type).
    static constexpr std::string_view kUltimateWeapon = "Ultimate";
    DamageSource GetDamageSource() const override {
        return {m_FiredByPlayer ? DamageSourceKind::Player : DamageSourceKind::Unknown,
                m_DamageType == DamageType::Ulti ? kUltimateWeapon : GetType().Name()};
    }

    // The five virtual operations, in slot order.
    virtual void Reset();
    virtual void CheckHit();
    virtual void DamageTarget(IDamageable* _target, bool _critical,
                              const platform::Vector3& _point);
    virtual void OnCollide(const platform::RaycastHit& _hit);
    virtual void Fire(float _pullValue, float _ArcRatio, bool _byPlayer,
                      platform::GameObject* _fromObject);

    void StickTo(platform::Transform* _target);
    void SetStopped();
    platform::Routine DesactiveAfterDelay(float _time);

    // The tip's world position; the object's own without a tip (a template error reported by
    // the content check, logged once at run time).
    platform::Vector3 TipPosition() const;
    platform::TrailRenderer* trail() const;
    platform::Rigidbody* rigidBody() const;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDisable() override;

    // The own collider on or off (hits are the line test's business while flying).
    void SetOwnColliderEnabled(bool _enabled);

  protected:
    // Marks an enemy target as hit by the player or not, as this flight was launched.
    void MarkHit(IDamageable* _target) const;
    // An explosive burst at `_center`: every damageable within `_radius` on `_mask` takes this
    // arrow's damage, scaled by its draw (never below full) and the blast falloff, and is
    // marked hit. `_targets` is the caller's reused list. False when none was in reach.
    bool Explode(const platform::Vector3& _center, float _radius, int _mask,
                 std::vector<BurstHit<IDamageable>>& _targets);

  private:
    bool m_WarnedNoTip = false;
};

}  // namespace Weapons
