// The boss surfaces at the chosen tower: after m_BossAppearDelay it is shown and told to
// appear, and it leaves once the animator has reached "Idle".
#pragma once

#include "boss/BaseBossState.h"

class BossAppearingState : public BaseBossState {
  public:
    static void Reflect(platform::Registrar<BossAppearingState>& r);
    BossAppearingState() { m_CorrespondingState = BossState::Appearing; }

    void OnUpdate(BossDataStorage& _data) override;
    void OnEnterState(BossDataStorage& _data) override;
    void OnExitState(BossDataStorage& _data) override;
    Exit CheckExitCondition(BossDataStorage& _data) override;

  private:
    float _appearDelay = 0;
    bool _appeared = false;
};
