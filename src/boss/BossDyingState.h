// The boss dies: the death animation and the body explosions; once the animator has reached
// "Dead" it is hidden for good and the fight is over.
#pragma once

#include "boss/BaseBossState.h"

class BossDyingState : public BaseBossState {
  public:
    static void Reflect(platform::Registrar<BossDyingState>& r);
    BossDyingState() { m_CorrespondingState = BossState::Dying; }

    void OnUpdate(BossDataStorage& _data) override;
    void OnEnterState(BossDataStorage& _data) override;
    void OnExitState(BossDataStorage& _data) override;
    Exit CheckExitCondition(BossDataStorage& _data) override;
};
