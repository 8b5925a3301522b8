// RockArrow: lies down as a rock where it stops on static ground.
#pragma once

#include "Weapons/Projectile.h"
#include "platform/data/TypeInfo.h"

namespace Weapons {

class RockArrow : public Projectile {
  public:
    static void Reflect(platform::Registrar<RockArrow>& r);
    platform::Ref<platform::GameObject> m_Rock;
    platform::Ref<platform::GameObject> bigtrail;

    void Reset() override;
    void Fire(float _pullValue, float _ArcRatio, bool _byPlayer,
              platform::GameObject* _fromObject) override;
    void OnCollide(const platform::RaycastHit& _hit) override;
};

}  // namespace Weapons
