/*
 * Turns a pivot towards the current target and shoots once the tower is both loaded and lined up.
 * TriggerEffect only sets m_CanFire; OnUpdate checks it against the aim and calls Fire, which
 * clears it and schedules DelayedHit, where the damage and the recoil happen. A loaded tower
 * therefore holds its shot until a target is lined up. m_CurrentTarget is read afresh at each
 * stage, so each stage has to cope with it being null.
 */
#include "towers/TowerSimpleBase.h"

#include "Enemies/Base_Enemy.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/runtime/Engine.h"
#include "platform/tween/Tweens.h"

using namespace platform;

void TowerSimpleBase::Reflect(platform::Registrar<TowerSimpleBase>& r) {
    r.Base<TowerDefault>();
    GATEHOLD_FIELDS(r, m_CanonPivot, m_CanonFX);
}

// Falls back to the enemy's own node when no aim node is set, so callers need no null check. The
// reference belongs to the enemy and must not be kept across frames.
Transform& AimNode(const Enemies::Base_Enemy& enemy) {
    Transform* aim = enemy.m_TargetTransform.Get();
    return aim ? *aim : *enemy.transform();
}

void TowerSimpleBase::OnUpdate() {
    TowerDefault::OnUpdate();
    Transform* pivot = m_CanonPivot.Get();
    if (!pivot) return;
    const float dt = Time::deltaTime();
    if (const Enemies::Base_Enemy* target = m_CurrentTarget.Get()) {
        // Points from the target to the pivot: with the pivot at the origin and the aim at (0, 0,
        // 5) this is (0, 0, -5), which turns the pivot's back to the enemy.
        const Vector3 away = pivot->position() - AimNode(*target).position();
        // The reload state scales the turn rate: at 0.5 the pivot turns at 125 degrees per second.
        const Quaternion look = TurnTowards(*pivot, away, dt * kTurnRate * m_ReloadingState);
        // For two unit quaternions a |dot| of 0.98 is an angle of about 23 degrees, so the pivot
        // may shoot before it points exactly at the target.
        if (m_CanFire && Alignment(pivot->rotation(), look) > kAimed) Fire();
    } else {
        TurnTowards(*pivot, transform()->forward(), dt * kRestTurnRate);
    }
}

void TowerSimpleBase::Fire() {
    const Enemies::Base_Enemy* target = m_CurrentTarget.Get();
    // Leaves before m_CanFire is cleared, so a target that died first costs no shot: the tower
    // stays loaded for the next one.
    if (!target || target->health <= 0) {
        m_CurrentTarget = nullptr;
        return;
    }
    m_ShootSound.PlayAt(transform()->position(), 0, 1, 1);
    m_CanFire = false;
    if (const TowerUpgrade* L = Level())
        if (Transform* muzzle = Muzzle())
            PlayEffect(L->effectFX, muzzle->position(), muzzle->rotation(), muzzle);
    Invoke(m_SoundDelay, [this] { DelayedHit(); });
}

void TowerSimpleBase::DelayedHit() {
    const TowerUpgrade* L = Level();
    // With no target or no level data the damage is skipped, but the recoil still plays because
    // the shot was already seen and heard.
    if (Enemies::Base_Enemy* target = m_CurrentTarget.Get(); target && L)
        Hit(*target, L->effectDamage, transform(), DamageType::Basic);
    Recoil();
}

void TowerSimpleBase::Recoil() {
    Kick(1.2f, 0.4f, 0.08f, 0.6f);
}

// Joined tweens run beside the one appended before them, and the settling starts when the longer
// of the first pair ends: with a kickTime of 0.15 it starts at 0.15 s, not at 0.08 s. Moving along
// forward is a backward kick because forward faces away from the target. The last move ends at
// local zero, so the pivot must rest at its parent's origin.
void TowerSimpleBase::Kick(float scale, float kick, float kickTime, float settleTime) {
    Transform* pivot = m_CanonPivot.Get();
    if (!pivot) return;
    tween::NewSequence()
        .Append(tween::Scale(*pivot, scale, 0.08f).SetEase(Ease::OutCirc))
        .Join(tween::Move(*pivot, pivot->position() + pivot->forward() * kick, kickTime)
                  .SetEase(Ease::OutCirc))
        .Append(tween::Scale(*pivot, 1.0f, 0.5f).SetEase(Ease::OutBack))
        .Join(tween::LocalMove(*pivot, math::Zero, settleTime).SetEase(Ease::OutBounce))
        .SetTarget(pivot);
}
