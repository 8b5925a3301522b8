// BulletShooter: the projectile gun. Each shot takes a round from the pool of the loaded kind,
// places it at the first muzzle, turns it towards the aim assist's pick (when on) and fires it
// as the player's, with draw and strength 1. A special kind loaded through the menu gives a
// whole magazine of it; the last special round spends one stored unit and the gun goes back to
// plain rounds. A soul hit by its rounds grants no arrow: the rounds carry no launcher.
#pragma once

#include <vector>

#include "Weapons/BaseShooter.h"
#include "platform/data/TypeInfo.h"

namespace Weapons {

class BulletShooter : public BaseShooter {
  public:
    static void Reflect(platform::Registrar<BulletShooter>& r);
    static constexpr float kShotVibration = 0.07f;
    static constexpr float kShotAmplitude = 0.6f;

    bool m_isAuto = false;
    bool m_CanAlwaysReload = false;  // tries to reload every frame, not only when empty

    std::vector<MenuInfo> DetermineAndGetMenuInfo() override;
    void OnUpdate() override;
    bool ChangeProjectile(int _newProjId) override;

  protected:
    void Shoot() override;
    void DoReload(bool force) override;
    void PlayEmptySound() override;
};

}  // namespace Weapons
