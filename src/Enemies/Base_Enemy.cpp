/*
 * Carries an enemy through one pooled life after another. Awake records what stays the same
 * between lives, OnEnable finds the components again, and ManagedOnSpawn clears the last life and
 * starts the next. Hits only record who struck, and SetIsToDie uses those records to settle the
 * rewards. Dying takes two steps: _isToDie starts the death, while _isDead, set elsewhere once the
 * effect is over, lets LateUpdate hand the object back.
 */
#include "Enemies/Base_Enemy.h"

#include <cmath>

#include "Enemies/BaseAnimatorControls.h"
#include "Enemies/EnemyRewards.h"
#include "Enemies/EnemySpawner.h"
#include "Enemies/EnnemyManager.h"
#include "Enemies/GoryManager.h"
#include "Enemies/Pathfinder.h"
#include "core/DynamicPooledObject.h"
#include "core/ExtensionMethods.h"
#include "core/GameplayStatistics.h"
#include "platform/anim/Animator.h"
#include "platform/data/Enum.h"
#include "platform/data/Reflect.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/runtime/Random.h"
#include "platform/tween/Tweens.h"
#include "waves/EnemySpawningValues.h"

void Enemies::Base_Enemy::Reflect(platform::Registrar<Enemies::Base_Enemy>& r) {
    using B = Enemies::Base_Enemy;
    GATEHOLD_FIELDS(r, EnemyID, m_TargetTransform, m_AnimationSpeedRatio, m_HitAnimSpeed, m_HitText,
                    noScore, m_Bonus, m_SlowFx, m_canJump, m_JumpHeight, m_TimeBetweenJump,
                    m_DoABarrelRoll, m_jumpTimer);
    r.Method("ForceNoScore", &B::ForceNoScore);
}

namespace Enemies {

namespace {
const int32_t kSpeedHash = platform::Animator::StringToHash("Speed");
}

platform::Transform* Base_Enemy::GetTransform() {
    return transform();
}

platform::Transform& Base_Enemy::TargetTransform() const {
    return m_TargetTransform ? *m_TargetTransform : *transform();
}

// With MoneyGiven 25 the payout is 25; with 0 and a maxHealth of 10 it is 10.
float Base_Enemy::Payout() const {
    return MoneyGiven != 0 ? static_cast<float>(MoneyGiven) : maxHealth;
}

void Base_Enemy::Awake() {
    if (!m_TargetTransform) m_TargetTransform = transform();
    // Read once, before any jump can move the target, because every spawn puts the target back to
    // this offset.
    m_InitialTTOffset = m_TargetTransform->localPosition();
    m_colliders.clear();
    for (platform::Collider* c : GetComponentsInChildren<platform::Collider>(true))
        m_colliders.emplace_back(c);
    // A pooled copy keeps its pose when it goes back; the spawn rebinds it.
    if (auto* animator = GetComponentInChildren<platform::Animator>(true))
        animator->keepAnimatorStateOnDisable = true;
}

void Base_Enemy::OnEnable() {
    _agent = GetComponent<platform::NavMeshAgent>();
    if (_agent) _agent->SetEnabled(false);  // the spawn step turns it on
    m_AniCtrl = GetComponentInChildren<BaseAnimatorControls>();
    m_Animator = GetComponentInChildren<platform::Animator>();
    m_GoryMan = GetComponentInChildren<GoryManager>();
}

void Base_Enemy::Update() {
    if (m_Animator && _agent)
        m_Animator->SetFloat(kSpeedHash,
                             platform::math::Magnitude(_agent->velocity()) * m_AnimationSpeedRatio);
}

// Acts on _isDead, not _isToDie, so a dying enemy stays in the scene while its death effect plays.
// An enemy without a DynamicPooledObject is just deactivated.
void Base_Enemy::LateUpdate() {
    if (!_isDead) return;
    _isDead = true;
    if (auto* pooled = GetComponent<DynamicPooledObject>())
        pooled->SetForReuse();
    else
        gameObject()->SetActive(false);
}

void Base_Enemy::ManagedOnSpawn(const EnemySpawningValues& _spawnValues, EnemySpawner* _spawner,
                                int _waveID) {
    ApplySpawnValues(_spawnValues, _waveID);
    // The agent goes on after its speed is set and before the path gets its first target. Without
    // a spawner that target is null.
    if (_agent) _agent->SetEnabled(true);
    if (auto* path = GetComponent<Pathfinder>())
        path->SetNextTarget(_spawner ? _spawner->_spawnSegment.Get() : nullptr);
    if (auto* manager = EnnemyManager::Instance()) manager->AddEnemyToList(this);
    OnSpawn();
}

// Relies on OnEnable having found the agent and animator; whichever is absent is skipped.
void Base_Enemy::ApplySpawnValues(const EnemySpawningValues& values, int waveID) {
    noScore = false;
    _reachedGate = false;
    _lastHitSource = {};
    _isToDie = false;
    _isDead = false;
    _HitByPlayer = false;
    _LastHitByPlayer = false;
    if (m_Animator) {
        ExtensionMethods::ResetParameters(*m_Animator);
        m_Animator->Rebind();
    }
    // Composed here rather than per death; a kind keeps its EnemyID, so this builds once.
    if (_killedKey.size() != EnemyID.size() + 6 || _killedKey.compare(0, EnemyID.size(), EnemyID))
        _killedKey = EnemyID + "Killed";
    _parentWave = waveID;
    maxHealth = health = values.m_Health;
    if (_agent) _agent->speed = values.m_Speed;
    MoneyGiven = values.m_Money;
    m_Bonus = values.m_BonusType;
    platform::Transform& tt = TargetTransform();
    tt.SetLocalPosition(m_InitialTTOffset);
    m_IsJumping = false;
    // With the default range of 5 to 10 the first wait falls between 0 and 5, so enemies spawned
    // together need not jump together.
    m_jumpTimer = Random::Range(0.0f, m_TimeBetweenJump.x);
    // Undoes SetIsToDie, which switches the colliders off.
    for (const auto& c : m_colliders)
        if (c) c->SetEnabled(true);
    // A slow of the previous life must not show on this one.
    if (m_SlowFx) m_SlowFx->Stop();
}

void Base_Enemy::NoteHit(platform::Transform* from, float damage) {
    // Once the gate is reached, the real sender of a blow no longer matters.
    _lastHitSource = _reachedGate ? DamageSource{DamageSourceKind::Gate, {}} : DamageSourceOf(from);
    GameEvents::EnemyHit({gameObject()->GetInstanceID(), EnemyID, _lastHitSource, damage, health});
}

// GetHitByNonPlayer clears only the second flag. If the player wounds an enemy and something else
// lands the last blow, the kill is not rewarded, yet it still counts in the statistics.
void Base_Enemy::GetHitByPlayer() {
    _HitByPlayer = true;
    _LastHitByPlayer = true;
    GameplayStatistics::IncrementValue("EnemysHit", 1);
}

// Each call raises the kill event and pays again, so call it once per life. It does not set
// _isDead.
void Base_Enemy::SetIsToDie(DamageType _damageType) {
    _isToDie = true;
    if (_agent) _agent->SetEnabled(false);

    if (m_GoryMan) {
        // An ultimate's kill shows the basic death effect. Only one of the three branches runs, so
        // the animator's own trigger is the last resort.
        const DamageType shown = _damageType == DamageType::Ulti ? DamageType::Basic : _damageType;
        m_GoryMan->OnPlayDeathEffect(shown, _lastHitDirection, m_IsJumping);
    } else if (m_AniCtrl) {
        m_AniCtrl->Die();
    } else if (m_Animator) {
        m_Animator->SetTrigger("Die");
    }

    if (auto* manager = EnnemyManager::Instance()) manager->RemoveEnemyFromList(this);
    for (const auto& c : m_colliders)
        if (c) c->SetEnabled(false);

    const bool rewarded = !noScore && _HitByPlayer && _LastHitByPlayer;
    // Listeners hear of every death, even an unscored one; the two flags at the end tell them
    // whether it was rewarded and whether it counts.
    GameEvents::EnemyKilled(
        {gameObject()->GetInstanceID(), EnemyID,
         _reachedGate ? DamageSource{DamageSourceKind::Gate, {}} : _lastHitSource, rewarded,
         !noScore});
    if (!noScore) {
        if (rewarded) {
            // Score always follows maxHealth, while money follows Payout. A reward hook that is
            // not set is skipped.
            if (EnemyRewards::AddScorePoints) EnemyRewards::AddScorePoints(maxHealth);
            if (EnemyRewards::AddMoney) EnemyRewards::AddMoney(Payout());
        }
        GameplayStatistics::IncrementValue(_killedKey, 1);
    }

    platform::Transform& tt = TargetTransform();
    // Completing comes first so that a jump finishes at its end position; killing it outright
    // would leave the target in mid-air. KillAll then removes whatever is still attached.
    platform::tween::CompleteAll(tt, true);
    platform::tween::KillAll(tt);
    m_IsJumping = false;

    // Comes last, so a kind's own handler finds the rewards paid, the colliders off and the jump
    // over.
    OnDeath();
}

}  // namespace Enemies
