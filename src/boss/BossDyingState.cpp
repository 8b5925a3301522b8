/*
 * Starts the death animation and explosions, then hides the boss and ends the fight once the
 * animator is done.
 */
#include "boss/BossDyingState.h"

#include "boss/BossDataStorage.h"
#include "platform/data/Reflect.h"

void BossDyingState::Reflect(platform::Registrar<BossDyingState>& r) {
    r.Base<BaseBossState>();
}

void BossDyingState::OnEnterState(BossDataStorage& _data) {
    _data.SetTrigger("IsDead");
    _data.StartCoroutine(_data.PlayDeathAnimFX());
}

void BossDyingState::OnUpdate(BossDataStorage&) {}

BaseBossState::Exit BossDyingState::CheckExitCondition(BossDataStorage& _data) {
    // Idle serves as the resting place: it never asks to leave while IsDead is set.
    if (_data.AnimatorIn("Dead")) return {true, BossState::Idle};
    return kStay;
}

void BossDyingState::OnExitState(BossDataStorage& _data) {
    _data.ShowDisplay(false);
    _data.m_BossBegin = false;
}
