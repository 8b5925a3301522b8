// BossAnimEvents: on the boss model, beside its animator and its body colliders. It receives
// the boss animation's event keyframes (the blow landing on the chosen tower, the moment it is
// too late to interrupt it, the boss breaking the surface) and the hits on the body, each of
// which costs the boss exactly 2 health, whatever dealt it.
#pragma once

#include "core/IDamageable.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

class BossDataStorage;

class BossAnimEvents : public platform::Component, public IDamageable {
  public:
    static void Reflect(platform::Registrar<BossAnimEvents>& r);
    static constexpr float kBodyDamage = 2;

    platform::Ref<BossDataStorage> m_Data;

    void HitTurret();
    void TooLateToHit();
    void PopIn();

    void OnDamageTaken(float _damageReceived, platform::Transform* _damageFrom,
                       DamageType _damageType,
                       const platform::Vector3& _damageImpactPoint) override;
    platform::Transform* GetTransform() override { return transform(); }

    void Awake() override;
};
