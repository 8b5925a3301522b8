// A weak point broke. In Phase_2 the head goes down, exposed, for up to m_HeadDownTime; the
// boss leaves once the animator has reached "Dissappear", in the other phase.
#pragma once

#include "boss/BaseBossState.h"

class BossDamagedState : public BaseBossState {
  public:
    static void Reflect(platform::Registrar<BossDamagedState>& r);
    BossDamagedState() { m_CorrespondingState = BossState::Damaged; }

    void OnUpdate(BossDataStorage& _data) override;
    void OnEnterState(BossDataStorage& _data) override;
    void OnExitState(BossDataStorage& _data) override;
    Exit CheckExitCondition(BossDataStorage& _data) override;

  private:
    float _HeadDownTime = 0;
};
