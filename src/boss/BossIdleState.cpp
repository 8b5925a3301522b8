/*
 * Holds the boss still for a set time between appearing and attacking, and for good once it is
 * dead.
 */
#include "boss/BossIdleState.h"

#include "boss/BossDataStorage.h"
#include "platform/data/Reflect.h"
#include "platform/runtime/Engine.h"

void BossIdleState::Reflect(platform::Registrar<BossIdleState>& r) {
    r.Base<BaseBossState>();
}

void BossIdleState::OnEnterState(BossDataStorage&) {
    _attackTimerDelay = 0;
}

void BossIdleState::OnUpdate(BossDataStorage&) {}

BaseBossState::Exit BossIdleState::CheckExitCondition(BossDataStorage& _data) {
    // After its death the boss stays here, hidden: a dead boss never attacks.
    if (_data.IsDead) return kStay;
    // The timer advances here, not in OnUpdate, so this check must be made once a frame; a second
    // call would count the frame twice.
    _attackTimerDelay += Time::deltaTime();
    if (_attackTimerDelay < _data.m_TimeStayingIdleBeforeAttack) return kStay;
    _attackTimerDelay = 0;
    return {true, BossState::Attacking};
}

void BossIdleState::OnExitState(BossDataStorage&) {}
