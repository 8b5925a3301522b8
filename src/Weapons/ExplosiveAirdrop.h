// ExplosiveAirdrop: a pooled crate that falls under its parachute onto a point and waits there;
// any damage makes it explode. Its blast reaches only what lies below it, within a downward cone,
// and hurts more the farther the target is from the crate.
#pragma once

#include "core/IDamageable.h"
#include "core/PooledObject.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/scene/LayerMask.h"
#include "platform/tween/Tween.h"

class DynamicPooledObject;

namespace platform {
class MeshRenderer;
}

namespace Weapons {

class ExplosiveAirdrop : public platform::Component, public IDamageable {
  public:
    static void Reflect(platform::Registrar<ExplosiveAirdrop>& r);
    float m_SpawnHeight = 0;
    float m_DropTime = 0;
    float m_DamageRadius = 0;
    float m_MaxDamage = 0;  // at the blast's edge
    platform::LayerMask m_Mask;
    PooledObject m_FX;
    float m_conePrecision = 0;  // cosine bound of the downward cone
    platform::Ref<platform::MeshRenderer> m_Chute;

    platform::Ref<DynamicPooledObject> _poolRef;
    platform::Tween m_tween;

    void OnSpawn(const platform::Vector3& _target);
    void Explode();
    void OnTravelEnd();

    void OnDamageTaken(float _damageReceived, platform::Transform* _damageFrom,
                       DamageType _damageType,
                       const platform::Vector3& _damageImpactPoint) override;
    platform::Transform* GetTransform() override;

    void OnEnable() override;

  private:
    bool m_Exploded = false;
};

}  // namespace Weapons
