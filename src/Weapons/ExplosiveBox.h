// ExplosiveBox: a prop with a little health that explodes when it is used up. Its blast finds
// damageables and bodies in the colliders' parents too, so it sets off neighbouring boxes in the
// same frame.
#pragma once

#include "core/GameEvents.h"
#include "core/IDamageable.h"
#include "core/PooledObject.h"
#include "platform/object/Component.h"

namespace Weapons {

class ExplosiveBox : public platform::Component, public IDamageable, public IDamageSource {
  public:
    static void Reflect(platform::Registrar<ExplosiveBox>& r);
    float m_power = 50;
    float m_radius = 10;
    float m_damage = 10;
    float m_health = 1;
    PooledObject m_ExplosionFX;

    float m_CurrentHealth = 0;
    bool m_Detonated = false;

    void OnDamageTaken(float _damageReceived, platform::Transform* _damageFrom,
                       DamageType _damageType,
                       const platform::Vector3& _damageImpactPoint) override;
    platform::Transform* GetTransform() override;
    // Set off by the player's weapons: its blast is the player's.
    DamageSource GetDamageSource() const override {
        return {DamageSourceKind::Player, GetType().Name()};
    }
    void Detonate();

    void OnEnable() override;
};

}  // namespace Weapons
