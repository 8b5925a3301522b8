// ExplosiveCone: a charge that blasts only what lies below it. Any damage sets it off: every
// damageable within m_radius and within the cone below it (not other cones) takes
// clamp01(d / m_radius) x m_damage, more the farther it is, and gets the cone's effect; then the
// cone is put away. The development action kExplodeAllAction sets off every active cone.
#pragma once

#include "core/GameEvents.h"
#include "core/IDamageable.h"
#include "core/PooledObject.h"
#include "platform/object/Component.h"

namespace Weapons {

class ExplosiveCone : public platform::Component, public IDamageable, public IDamageSource {
  public:
    static void Reflect(platform::Registrar<ExplosiveCone>& r);
    static constexpr const char* kExplodeAllAction = "explode_cones";

    float m_damage = 10;
    float m_radius = 10;
    float m_conePrecision = 0.5f;  // cosine bound of the cone around straight down
    PooledObject explosionpoolobject;

    void OnDamageTaken(float _damageReceived, platform::Transform* _damageFrom,
                       DamageType _damageType,
                       const platform::Vector3& _damageImpactPoint) override;
    platform::Transform* GetTransform() override;
    // Set off by the player's weapons: its blast is the player's.
    DamageSource GetDamageSource() const override {
        return {DamageSourceKind::Player, GetType().Name()};
    }

    void OnEnable() override;
    void Update() override;

  private:
    void Explode();
};

}  // namespace Weapons
