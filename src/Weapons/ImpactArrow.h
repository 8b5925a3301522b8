// ImpactArrow: knocks the enemy it hits back; a shot stronger than 1 also sends out a shock wave
// that reaches nearer targets first.
#pragma once

#include <vector>

#include "Weapons/BurstSearch.h"
#include "Weapons/Projectile.h"
#include "platform/data/TypeInfo.h"

class IDamageable;

namespace Weapons {

class ImpactArrow : public Projectile {
  public:
    static void Reflect(platform::Registrar<ImpactArrow>& r);
    float m_power = 20;     // knock-back speed per unit of strength
    float m_MaxRadius = 6;  // shock-wave radius per unit of strength above 1
    PooledObject m_ChargeHitFX;
    float m_ExplosionDuration = 0.2f;  // seconds the wave takes to reach its edge

    void OnCollide(const platform::RaycastHit& _hit) override;
    platform::Routine DelayedDamage(platform::Ref<platform::Component> _target, float _delay,
                                    float _damage);

  private:
    std::vector<BurstHit<IDamageable>> m_Targets;
};

}  // namespace Weapons
