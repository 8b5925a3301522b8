// PhasicArrow: a number of blasts at the point where it stops, the first at once.
#pragma once

#include <vector>

#include "Weapons/BurstSearch.h"
#include "Weapons/Projectile.h"
#include "platform/data/TypeInfo.h"

class IDamageable;

namespace Weapons {

class PhasicArrow : public Projectile {
  public:
    static void Reflect(platform::Registrar<PhasicArrow>& r);
    float m_radius = 0;
    int m_PulseAmount = 3;
    float m_PulseDelay = 1;  // seconds between pulses
    PooledObject m_PhasicPulseFX;

    void OnCollide(const platform::RaycastHit& _hit) override;
    platform::Routine Pulses(platform::Vector3 _point);
    void Pulse(const platform::Vector3& _point);

  private:
    std::vector<BurstHit<IDamageable>> m_Targets;
};

}  // namespace Weapons
