// The boss lies hidden. While the fight runs, every m_TimeToAppearBetweenTowerHits it picks a
// tower and moves there to surface; with no tower to pick it waits as long again.
#pragma once

#include "boss/BaseBossState.h"

class BossHiddenWaitingState : public BaseBossState {
  public:
    static void Reflect(platform::Registrar<BossHiddenWaitingState>& r);
    BossHiddenWaitingState() { m_CorrespondingState = BossState::HiddenWaiting; }

    void OnUpdate(BossDataStorage& _data) override;
    void OnEnterState(BossDataStorage& _data) override;
    void OnExitState(BossDataStorage& _data) override;
    Exit CheckExitCondition(BossDataStorage& _data) override;

  private:
    float counter = 0;
};
