// The boss sinks; it is hidden again once the animator has reached "Default".
#pragma once

#include "boss/BaseBossState.h"

class BossDissappearingState : public BaseBossState {
  public:
    static void Reflect(platform::Registrar<BossDissappearingState>& r);
    BossDissappearingState() { m_CorrespondingState = BossState::Dissapearing; }

    void OnUpdate(BossDataStorage& _data) override;
    void OnEnterState(BossDataStorage& _data) override;
    void OnExitState(BossDataStorage& _data) override;
    Exit CheckExitCondition(BossDataStorage& _data) override;
};
