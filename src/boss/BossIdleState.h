// The boss stands for m_TimeStayingIdleBeforeAttack, then attacks; a dead boss never does.
#pragma once

#include "boss/BaseBossState.h"

class BossIdleState : public BaseBossState {
  public:
    static void Reflect(platform::Registrar<BossIdleState>& r);
    BossIdleState() { m_CorrespondingState = BossState::Idle; }

    void OnUpdate(BossDataStorage& _data) override;
    void OnEnterState(BossDataStorage& _data) override;
    void OnExitState(BossDataStorage& _data) override;
    Exit CheckExitCondition(BossDataStorage& _data) override;

  private:
    float _attackTimerDelay = 0;
};
