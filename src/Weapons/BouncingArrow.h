// BouncingArrow: a blast where it stops, then a lob to the first damageable target around it,
// up to m_BounceMax hits. After the last one it leaves like any spent arrow.
#pragma once

#include "Weapons/Projectile.h"
#include "platform/data/TypeInfo.h"

namespace Weapons {

class BouncingArrow : public Projectile {
  public:
    static void Reflect(platform::Registrar<BouncingArrow>& r);
    float m_power = 50;   // explosion force on rigid bodies
    float m_radius = 20;  // blast radius
    int m_BounceMax = 6;  // hits after which bouncing ends
    int bounce = 0;
    platform::Ref<platform::GameObject> bigtrail;
    platform::Ref<platform::GameObject> m_ArrowMesh;

    void Reset() override;
    void Fire(float _pullValue, float _ArcRatio, bool _byPlayer,
              platform::GameObject* _fromObject) override;
    void OnCollide(const platform::RaycastHit& _hit) override;
};

}  // namespace Weapons
