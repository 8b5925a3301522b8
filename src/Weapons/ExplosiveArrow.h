// ExplosiveArrow: one blast where it stops; everything inside the radius takes at least half.
#pragma once

#include <vector>

#include "Weapons/BurstSearch.h"
#include "Weapons/Projectile.h"
#include "platform/data/TypeInfo.h"

class IDamageable;

namespace Weapons {

class ExplosiveArrow : public Projectile {
  public:
    static void Reflect(platform::Registrar<ExplosiveArrow>& r);
    float m_radius = 0;

    void OnCollide(const platform::RaycastHit& _hit) override;
    // Damages every target within the radius; whether any was found.
    bool Detonate(const platform::RaycastHit& _hit);

  private:
    std::vector<BurstHit<IDamageable>> m_Targets;
};

}  // namespace Weapons
