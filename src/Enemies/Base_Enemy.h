// Base_Enemy: the enemy component every enemy kind derives from. The enemy manager hands each
// placed copy to ManagedOnSpawn, which sets the enemy up from its spawn record and makes it count
// among the live enemies. Damage, slows and the start of the death are the kinds' business; the
// base owns the set-up, the rewards at death and the return to the pool once the death effect
// has marked the enemy dead.
#pragma once

#include <string>
#include <vector>

#include "Weapons/BonusType.h"
#include "core/GameEvents.h"
#include "core/IDamageable.h"
#include "core/ISlowable.h"
#include "core/PooledObject.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"

struct EnemySpawningValues;
class EnemySpawner;

namespace platform {
class Animator;
class Collider;
class NavMeshAgent;
class ParticleSystem;
class Transform;
}  // namespace platform

namespace Enemies {

class BaseAnimatorControls;
class GoryManager;

class Base_Enemy : public platform::Component, public IDamageable, public ISlowable {
  public:
    static void Reflect(platform::Registrar<Base_Enemy>& r);
    // Data.
    std::string EnemyID;
    platform::Ref<platform::Transform> m_TargetTransform;  // unset: the enemy's own transform
    float m_AnimationSpeedRatio = 1;
    float m_HitAnimSpeed = 0;
    PooledObject m_HitText;
    bool noScore = false;
    BonusType m_Bonus = BonusType::random;
    platform::Ref<platform::ParticleSystem> m_SlowFx;
    bool m_canJump = false;
    platform::Vector2 m_JumpHeight{2, 4};
    platform::Vector2 m_TimeBetweenJump{5, 10};
    bool m_DoABarrelRoll = false;
    float m_jumpTimer = 5;

    // State.
    float health = 0;
    float maxHealth = 0;
    int MoneyGiven = 0;
    int _parentWave = 0;
    bool _isToDie = false;
    bool _isDead = false;
    bool _HitByPlayer = false;
    bool _LastHitByPlayer = false;
    bool m_IsJumping = false;
    platform::Vector3 _lastHitDirection{0, 0, 0};
    // The walk at the moment the enemy started dying, before its agent stopped: the death
    // effect's splat faces along it.
    platform::Vector3 _walkAtDeath{0, 0, 0};
    platform::Vector3 m_InitialTTOffset{0, 0, 0};
    std::vector<platform::Ref<platform::Collider>> m_colliders;

    float m_Health() const { return health; }
    float m_MaxHealth() const { return maxHealth; }
    int m_MoneyGiven() const { return MoneyGiven; }
    platform::NavMeshAgent* m_myAgent() const { return _agent.Get(); }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;

    platform::Transform* GetTransform() override;
    // Set-up, agent on, path from the spawner's segment, live list, then OnSpawn.
    virtual void ManagedOnSpawn(const EnemySpawningValues& _spawnValues, EnemySpawner* _spawner,
                                int _waveID);
    virtual void OnSpawn() {}
    virtual void OnDeath() {}
    void OnDamageTaken(float, platform::Transform*, DamageType, const platform::Vector3&) override {
    }
    void OnSlowEffect(float, float) override {}

    void GetHitByPlayer();
    void GetHitByNonPlayer() { _LastHitByPlayer = false; }
    void ForceNoScore() { noScore = true; }

    // The gate tells a live enemy that walks into it, before it strikes it down: whatever blow
    // then kills it, its death is the gate's (it reached the gate).
    void ReachedGate() { _reachedGate = true; }
    // What the last blow came from (the gate's once it reached the gate).
    const DamageSource& LastHitSource() const { return _lastHitSource; }

    // Start of the death: agent off, death effect, out of the live list, colliders off,
    // rewards, jump ended on the ground, then OnDeath.
    void SetIsToDie(DamageType _damageType);

  protected:
    Base_Enemy() = default;

    // Set-up from a spawn record: everything of a previous life is cleared.
    void ApplySpawnValues(const EnemySpawningValues& values, int waveID);
    platform::Transform& TargetTransform() const;
    // The money a death pays and a soul carries: MoneyGiven, or maxHealth when it is 0.
    float Payout() const;
    // Kinds call this for every blow they take, once health has dropped: it finds what sent the
    // blow (an IDamageSource on `from` or its parents) and tells the level's listeners.
    void NoteHit(platform::Transform* from, float damage);

    platform::Ref<platform::NavMeshAgent> _agent;
    platform::Ref<BaseAnimatorControls> m_AniCtrl;
    platform::Ref<platform::Animator> m_Animator;
    platform::Ref<GoryManager> m_GoryMan;

  private:
    // Composes the kill statistic's name when the kind is known or changed.
    void UpdateKilledKey();

    std::string _killedKey;  // EnemyID + "Killed", composed once
    DamageSource _lastHitSource;
    bool _reachedGate = false;
};

}  // namespace Enemies
