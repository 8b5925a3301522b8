// BossWeakPoint: a weak point of the boss (a hand or the head). It follows its bone after every
// update, takes hits only while it has health left, passes every hit on to the boss, and
// breaks at 0: its effect and sound, the boss's m_GotHitHard and the break damage.
//
// Its health is 0 until the boss first exposes something (WeakpointsActivation refills every
// weak point), so it takes no hits before that. Its collider (non-trigger, tagged "Weakpoint"
// so the player's hits count double) and its glow are on exactly while it is exposed.
#pragma once

#include "core/IDamageable.h"
#include "core/PooledObject.h"
#include "platform/audio/SoundEffect.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

class BossDataStorage;
namespace platform {
class Collider;
class GameObject;
class Transform;
}  // namespace platform

class BossWeakPoint : public platform::Component, public IDamageable {
  public:
    static void Reflect(platform::Registrar<BossWeakPoint>& r);
    enum class WeakPointType : int32_t { Head = 0, HandLeft = 1, HandRight = 2 };
    static const char* TypeName(WeakPointType type);

    WeakPointType m_Type = WeakPointType::Head;
    platform::Ref<platform::Transform> m_MatchingTarget;
    platform::Ref<BossDataStorage> m_Data;
    float m_MaxHP = 0;
    float _currentHP = 0;
    float m_ExplosionDamage = 0;
    platform::SoundEffect m_BreakSound;
    PooledObject m_Break_FX;
    platform::Ref<platform::GameObject> m_GlowFeedback;

    void OnDamageTaken(float _damageReceived, platform::Transform* _damageFrom,
                       DamageType _damageType,
                       const platform::Vector3& _damageImpactPoint) override;
    platform::Transform* GetTransform() override { return transform(); }
    void ResetWP() { _currentHP = m_MaxHP; }
    // Shown (collider and glow) or hidden.
    void SetExposed(bool exposed);
    bool exposed() const;

    void Awake() override;
    void LateUpdate() override;
};
