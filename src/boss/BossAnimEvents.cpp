/*
 * Passes animation keyframes and body hits on to the boss's shared data. Awake looks that data up
 * among the parents, and each handler does nothing if it is missing.
 */
#include "boss/BossAnimEvents.h"

#include "boss/BossDataStorage.h"
#include "boss/BossTargetTower.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/runtime/Log.h"

using namespace platform;

// The animation's event keyframes call these by name.
void BossAnimEvents::Reflect(platform::Registrar<BossAnimEvents>& r) {
    // These strings must match the names used in the animation's keyframes.
    r.Method("HitTurret", &BossAnimEvents::HitTurret);
    r.Method("TooLateToHit", &BossAnimEvents::TooLateToHit);
    r.Method("PopIn", &BossAnimEvents::PopIn);
}

void BossAnimEvents::Awake() {
    m_Data = GetComponentInParent<BossDataStorage>(true);
}

void BossAnimEvents::HitTurret() {
    BossDataStorage* data = m_Data.Get();
    // Nothing to strike when no tower was chosen (or it is gone).
    BossTargetTower* tower = data ? data->m_CurrentTargetedTower() : nullptr;
    if (!tower) return;
    Debug::Log("Break Turret ! ", this);
    data->m_TowerBreakEvent.Invoke();
    data->m_TowerBreakSounds.Play();
    tower->Deactivate(data->m_TowerDeactivationTime);
}

void BossAnimEvents::TooLateToHit() {
    BossDataStorage* data = m_Data.Get();
    if (!data) return;
    // The same pair of changes that BossAttackingState makes when its charge completes, so it does
    // not matter which comes first.
    data->SetBool("TooLateToHit", true);
    data->WeakpointsActivation(false);
}

void BossAnimEvents::PopIn() {
    BossDataStorage* data = m_Data.Get();
    if (!data) return;
    data->m_OnBossReallyAppear.Invoke();
    // Ends the sounds that BossAppearingState started on entering.
    data->m_OnAppearSounds.Stop();
}

// The amount, type and impact point are ignored; only the source is passed along.
void BossAnimEvents::OnDamageTaken(float, Transform* _damageFrom, DamageType, const Vector3&) {
    BossDataStorage* data = m_Data.Get();
    if (!data) return;
    data->DamageBoss(kBodyDamage, BossDataStorage::kBodyFlash, "body", DamageSourceOf(_damageFrom));
}
