// ShotGunArrow: fires its pellets the moment it is fired, spread around its own aim.
#pragma once

#include <vector>

#include "Weapons/ArrowsToSpawn.h"
#include "Weapons/Projectile.h"
#include "platform/data/TypeInfo.h"

namespace Weapons {

class ShotGunArrow : public Projectile {
  public:
    static void Reflect(platform::Registrar<ShotGunArrow>& r);
    std::vector<ArrowsToSpawn> m_ArrowsToSpawn;
    platform::Ref<platform::GameObject> bigtrail;
    int m_MaxArrowSpawn = 0;
    int m_ArrowSpawned = 0;
    platform::Color _TrailColor = platform::Color::White();  // handed to the pellets

    void Reset() override;
    void Fire(float _pullValue, float _ArcRatio, bool _byPlayer,
              platform::GameObject* _fromObject) override;

  private:
    void LaunchPellet(const ArrowsToSpawn& _group);
};

}  // namespace Weapons
