// TowerPhasique: holds up to round(effectDuration) enemies in range and, at every reload, deals
// `Laser` damage to all of them at once with an effect on each; its socket pulses with the shot.
// It does not turn. Set-up sizes its range sphere as the slowing kind does.
#pragma once

#include "platform/data/TypeInfo.h"
#include "towers/TowerDefault.h"
#include "towers/TowerTargetFinder.h"

namespace platform {
class SphereCollider;
}

class TowerPhasique : public TowerDefault {
  public:
    static void Reflect(platform::Registrar<TowerPhasique>& r);
    platform::Ref<platform::ParticleSystem> m_ShotFX;
    platform::Ref<platform::Transform> m_AnimSocket;
    TowerTargetFinder::EnemyList m_TargetEnemies;
    platform::Ref<platform::Transform> m_colliderPivot;
    platform::Ref<platform::SphereCollider> m_Collider;

    void Awake() override;
    void OnUpdate() override;
    bool WrappedTargetValidity() override { return !m_TargetEnemies.empty(); }
    void TriggerEffect() override;
    void OnSetup() override;

    int HeldCount() const;

  private:
    TowerTargetFinder::EnemyList m_Walk;
};
