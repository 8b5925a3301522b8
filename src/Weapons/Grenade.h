// Grenade: a throwable charge. Its fuse starts on the first frame it is held and sets it off
// m_Delay seconds later, wherever it is by then (held, thrown or lying). Shot by a projectile it
// stops its fuse and rides along, stuck to that projectile, and explodes when the ride ends: the
// projectile stops (it hit something) or goes away. It never just vanishes.
//
// Blast: see Blast.h (damageables and bodies on the colliders' own objects); then the grenade
// leaves any parent and is put away.
#pragma once

#include "core/GameEvents.h"
#include "core/IDamageable.h"
#include "core/PooledObject.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/runtime/Coroutine.h"

namespace platform {
class Transform;
namespace xr {
class Grabbable;
}
}  // namespace platform

namespace Weapons {

class Projectile;
class StickyObject;

class Grenade : public platform::Component, public IDamageable, public IDamageSource {
  public:
    static void Reflect(platform::Registrar<Grenade>& r);
    float m_Delay = 3;
    float m_power = 50;
    float m_radius = 7;
    float m_damage = 5;
    PooledObject m_ExplosionFX;

    // Run-time state.
    platform::Ref<platform::xr::Grabbable> m_Grabbable;
    platform::Ref<StickyObject> m_Sticky;
    bool m_Detonated = false;
    platform::Ref<platform::Transform> m_DamagedBy;  // the projectile it rides

    void OnDamageTaken(float _damageReceived, platform::Transform* _damageFrom,
                       DamageType _damageType,
                       const platform::Vector3& _damageImpactPoint) override;
    platform::Transform* GetTransform() override;
    // Set off by the player's weapons: its blast is the player's.
    DamageSource GetDamageSource() const override {
        return {DamageSourceKind::Player, GetType().Name()};
    }

    void explode();
    platform::Routine ExplodeAfterDelay(float _delay);
    bool fuseBurning() const { return m_FuseBurning; }
    bool riding() const { return static_cast<bool>(m_DamagedBy); }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;

  private:
    // The ride is over once its projectile stopped, went inactive or is gone.
    void CheckRide();

    platform::Ref<Projectile> m_Carrier;
    bool m_FuseBurning = false;
};

}  // namespace Weapons
