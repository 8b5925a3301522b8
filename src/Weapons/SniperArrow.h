// SniperArrow: rises above the point where it stops and, after a charge, strikes up to five
// enemies around it with a laser. A sniper shot always counts as a hit for the combo.
#pragma once

#include "Weapons/Projectile.h"
#include "platform/audio/SoundEffect.h"
#include "platform/data/TypeInfo.h"

namespace platform {
class ParticleSystem;
}

namespace Weapons {

class SniperArrow : public Projectile {
  public:
    static void Reflect(platform::Registrar<SniperArrow>& r);
    static constexpr int kMaxTargets = 5;

    float m_radius = 20;
    PooledObject m_SniperArrowFX;  // beam per struck enemy
    platform::Ref<platform::ParticleSystem> m_MainFX;
    float m_ShootDelay = 2.89f;
    platform::SoundEffect m_sound;
    platform::LayerMask m_SniperMask;

    void OnCollide(const platform::RaycastHit& _hit) override;
    platform::Routine Strike(platform::Vector3 _point);
};

}  // namespace Weapons
