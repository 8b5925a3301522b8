// MultiArrow: where it stops it lobs its child arrows upwards, each aimed higher than the last.
#pragma once

#include <vector>

#include "Weapons/ArrowsToSpawn.h"
#include "Weapons/Projectile.h"
#include "platform/data/TypeInfo.h"

namespace Weapons {

class MultiArrow : public Projectile {
  public:
    static void Reflect(platform::Registrar<MultiArrow>& r);
    std::vector<ArrowsToSpawn> m_ArrowsToSpawn;
    platform::Ref<platform::GameObject> bigtrail;
    int m_MaxArrowSpawn = 0;
    int m_ArrowSpawned = 0;

    void Reset() override;
    void Fire(float _pullValue, float _ArcRatio, bool _byPlayer,
              platform::GameObject* _fromObject) override;
    void OnCollide(const platform::RaycastHit& _hit) override;

  private:
    void LaunchChild(const ArrowsToSpawn& _group, const platform::Vector3& _point);
};

}  // namespace Weapons
