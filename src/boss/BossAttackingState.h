// The boss charges its blow for m_AttackChargingTime with a weak point exposed. Breaking the
// weak point stops the charge at once (Damaged); otherwise the blow comes, and the boss leaves
// once the animator has reached "Dissappear" (back in Phase_1).
#pragma once

#include "boss/BaseBossState.h"

class BossAttackingState : public BaseBossState {
  public:
    static void Reflect(platform::Registrar<BossAttackingState>& r);
    BossAttackingState() { m_CorrespondingState = BossState::Attacking; }

    void OnUpdate(BossDataStorage& _data) override;
    void OnEnterState(BossDataStorage& _data) override;
    void OnExitState(BossDataStorage& _data) override;
    Exit CheckExitCondition(BossDataStorage& _data) override;

  private:
    float _AttackDelay = 0;
    bool _attacked = false;
};
