// SlowArrow: slows everything slowable within its radius where it stops.
#pragma once

#include <vector>

#include "Weapons/BurstSearch.h"
#include "Weapons/Projectile.h"
#include "platform/data/TypeInfo.h"

class ISlowable;

namespace Weapons {

class SlowArrow : public Projectile {
  public:
    static void Reflect(platform::Registrar<SlowArrow>& r);
    float m_radius = 0;
    float m_SlowStrength = 15;  // speed divisor
    float m_SlowLength = 5;     // seconds

    void OnCollide(const platform::RaycastHit& _hit) override;

  private:
    std::vector<BurstHit<ISlowable>> m_Targets;
};

}  // namespace Weapons
