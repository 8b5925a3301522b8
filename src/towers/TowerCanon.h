// TowerCanon: explosive area shots. Its pivot turns away from the target at a fixed rate (not
// scaled by the reload), and a target counts only once the pivot is aligned with it, so the
// tower asks for targets again while it is not. A shot fires at once: effects at the muzzle and
// at the target, and `Explosive` damage to every damageable with a collider on the enemy layer
// within effectPower of the target, each once.
#pragma once

#include <vector>

#include "core/PooledObject.h"
#include "platform/data/TypeInfo.h"
#include "towers/TowerSimpleBase.h"

class IDamageable;
namespace platform {
class Collider;
}

class TowerCanon : public TowerSimpleBase {
  public:
    static void Reflect(platform::Registrar<TowerCanon>& r);
    PooledObject m_HitFx;
    platform::Ref<platform::Transform> m_Canon;
    platform::Ref<platform::Transform> shotSocket;
    platform::Vector3 lTargetDir{0, 0, 0};

    void Awake() override;
    void OnUpdate() override;
    bool WrappedTargetValidity() override;
    void TriggerEffect() override;

  protected:
    platform::Transform* Muzzle() const override { return shotSocket.Get(); }
    void Recoil() override { Kick(1.05f, 0.5f, 0.15f, 1.4f); }

  private:
    std::vector<platform::Collider*> m_Overlaps;
    std::vector<IDamageable*> m_Damaged;
};
