// EnemyDefault: the standard enemy. Takes typed damage with a life bar, hit reactions and
// floating damage numbers, can be slowed, plays ambient sounds and, for kinds that do, jumps.
#pragma once

#include "Enemies/Base_Enemy.h"
#include "platform/audio/SoundEffect.h"
#include "platform/data/TypeInfo.h"
#include "platform/tween/Tween.h"

namespace platform {
class Renderer;
}

namespace Enemies {

class EnemyDefault : public Base_Enemy {
  public:
    static void Reflect(platform::Registrar<EnemyDefault>& r);
    // Data.
    platform::Ref<platform::Renderer> m_LifeBar;  // its material's "_HealthLevel" is the fill
    PooledObject m_Soul;
    PooledObject m_SpawnFX;
    platform::SoundEffect hitSound;
    platform::SoundEffect m_AmbientSound;
    platform::SoundEffect m_JumpSound;
    platform::Vector2 m_AbmientSoundRandomTime{0, 0};
    bool m_DisplayDamage = false;
    float m_ComboValue = 1;
    PooledObject m_JumpFx;
    PooledObject m_LandFx;

    // State.
    float m_InitialAgentSpeed = 0;
    float m_SlowEffectLeft = 0;
    float m_AmbientSoundCounter = 0;
    float m_AmbientSoundCooldown = 0;
    platform::Ref<platform::Transform> m_Display;
    platform::Tween hpTween;

    void Start() override;
    void Update() override;
    void OnSpawn() override;
    void OnDeath() override;
    void OnDamageTaken(float _damageReceived, platform::Transform* _damageFrom,
                       DamageType _damageType,
                       const platform::Vector3& _damageImpactPoint) override;
    void OnSlowEffect(float _slowDiviser, float _duration) override;
    virtual void Jump();

  private:
    void PlaceEffect(const PooledObject& pool) const;
    platform::Vector3 SoundPosition() const;
};

}  // namespace Enemies
