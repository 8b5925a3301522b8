/*
 * Waits out the sinking animation, then clears the fight's triggers before the boss hides.
 */
#include "boss/BossDissappearingState.h"

#include "boss/BossDataStorage.h"
#include "platform/data/Reflect.h"

void BossDissappearingState::Reflect(platform::Registrar<BossDissappearingState>& r) {
    r.Base<BaseBossState>();
}

void BossDissappearingState::OnEnterState(BossDataStorage&) {}

void BossDissappearingState::OnUpdate(BossDataStorage&) {}

BaseBossState::Exit BossDissappearingState::CheckExitCondition(BossDataStorage& _data) {
    if (_data.AnimatorIn("Default")) return {true, BossState::HiddenWaiting};
    return kStay;
}

void BossDissappearingState::OnExitState(BossDataStorage& _data) {
    // An animator trigger stays set until a transition uses it, so one left over here could fire
    // during the next appearance.
    for (const char* trigger : {"HeadDownDamage", "HeadNoDamage", "GetHitHard", "AttackTower"})
        _data.ResetTrigger(trigger);
}
