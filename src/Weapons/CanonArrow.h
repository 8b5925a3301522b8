// CanonArrow: a shell that blasts every damageable within its range where it stops.
#pragma once

#include <vector>

#include "Weapons/BurstSearch.h"
#include "Weapons/Projectile.h"
#include "platform/data/TypeInfo.h"

class IDamageable;

namespace Weapons {

class CanonArrow : public Projectile {
  public:
    static void Reflect(platform::Registrar<CanonArrow>& r);
    platform::Ref<platform::GameObject> m_BulletMesh;
    float m_Range = 0;  // set only by SetParams

    void SetParams(float _damage, float _range);
    void Reset() override;
    void OnCollide(const platform::RaycastHit& _hit) override;

  private:
    std::vector<BurstHit<IDamageable>> m_Targets;
};

}  // namespace Weapons
