/*
 * Plays out the boss's reaction to a broken weak point and flips the phase on the way out. Entry
 * sets up the lowered head in Phase_2, the update turns a hard hit or a timeout into an animator
 * trigger, and the exit check waits for the animator to follow.
 */
#include "boss/BossDamagedState.h"

#include "boss/BossDataStorage.h"
#include "boss/BossTargetTower.h"
#include "platform/data/Reflect.h"
#include "platform/runtime/Engine.h"

void BossDamagedState::Reflect(platform::Registrar<BossDamagedState>& r) {
    r.Base<BaseBossState>();
}

void BossDamagedState::OnEnterState(BossDataStorage& _data) {
    // Cleared on entry so that OnUpdate reacts only to a hard hit that comes after it.
    _data.m_GotHitHard = false;
    if (BossTargetTower* tower = _data.m_CurrentTargetedTower()) tower->DeactivateFX();
    if (_data.m_CurrentPhase == BossDataStorage::BossPhase::Phase_2) {
        // Set before the activation, which reads it to choose the head over the hands.
        _data.IsHeadDown = true;
        _data.WeakpointsActivation(true);
    }
    _HeadDownTime = 0;
}

void BossDamagedState::OnUpdate(BossDataStorage& _data) {
    if (_data.m_CurrentPhase != BossDataStorage::BossPhase::Phase_2) return;
    if (!_data.AnimatorIn("Head_Down_Idle")) return;
    if (_data.m_GotHitHard) {
        _data.SetTrigger("HeadDownDamage");
        _data.WeakpointsActivation(false);
        return;
    }
    _HeadDownTime += Time::deltaTime();
    if (_HeadDownTime < _data.m_HeadDownTime) return;
    _data.SetTrigger("HeadNoDamage");
    _data.WeakpointsActivation(false);
}

BaseBossState::Exit BossDamagedState::CheckExitCondition(BossDataStorage& _data) {
    if (_data.AnimatorIn("Dissappear")) return {true, BossState::Dissapearing};
    return kStay;
}

void BossDamagedState::OnExitState(BossDataStorage& _data) {
    _data.IncrementBossPhase();
    _data.IsHeadDown = false;
    _data.WeakpointsActivation(false);
    _data.ResetTrigger("GetHitHard");
}
