/*
 * Charges a blow at the chosen tower while the weak points are open. Either a hard hit interrupts
 * it and leads to Damaged, or the charge completes, the weak points close and the animation leads
 * to Dissapearing.
 */
#include "boss/BossAttackingState.h"

#include "boss/BossDataStorage.h"
#include "platform/data/Reflect.h"
#include "platform/runtime/Engine.h"

void BossAttackingState::Reflect(platform::Registrar<BossAttackingState>& r) {
    r.Base<BaseBossState>();
}

void BossAttackingState::OnEnterState(BossDataStorage& _data) {
    _attacked = false;
    _AttackDelay = 0;
    _data.m_OnTargetTower.Play();
    // A flag left from before would end the new attack at its first check.
    _data.m_GotHitHard = false;
    _data.ResetTrigger("GetHitHard");
    _data.SetTrigger("BeginAttack");
    _data.SetBool("TooLateToHit", false);
    _data.WeakpointsActivation(true);
}

void BossAttackingState::OnUpdate(BossDataStorage& _data) {
    // A broken weak point stops the charge: the blow never comes.
    if (_data.m_GotHitHard) return;
    _AttackDelay += Time::deltaTime();
    // With a charging time of 3 and frames of 0.5 the sixth update strikes; _attacked keeps it to
    // one.
    if (_AttackDelay < _data.m_AttackChargingTime || _attacked) return;
    _attacked = true;
    _data.SetTrigger("AttackTower");
    _data.m_OnBeginAttack.Play();
    _data.SetBool("TooLateToHit", true);
    _data.WeakpointsActivation(false);
}

BaseBossState::Exit BossAttackingState::CheckExitCondition(BossDataStorage& _data) {
    // Checked before the animator, so a hard hit wins when both hold.
    if (_data.m_GotHitHard) {
        _data.SetTrigger("GetHitHard");
        return {true, BossState::Damaged};
    }
    if (_data.AnimatorIn("Dissappear")) {
        // The blow landed.
        _data.ResetBossPhase();
        return {true, BossState::Dissapearing};
    }
    return kStay;
}

void BossAttackingState::OnExitState(BossDataStorage& _data) {
    _data.WeakpointsActivation(false);
    _data.SetBool("TooLateToHit", false);
    _data.m_GotHitHard = false;
}
