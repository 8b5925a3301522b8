/*
 * Brings the boss up in two steps: entering starts the sounds and a wait, and a later update shows
 * the boss and triggers its animation once. The animator, not a timer, decides when the state
 * ends.
 */
#include "boss/BossAppearingState.h"

#include "boss/BossDataStorage.h"
#include "platform/data/Reflect.h"
#include "platform/runtime/Engine.h"

void BossAppearingState::Reflect(platform::Registrar<BossAppearingState>& r) {
    r.Base<BaseBossState>();
}

void BossAppearingState::OnEnterState(BossDataStorage& _data) {
    // The component is reused for each appearance, so its progress starts over here.
    _appeared = false;
    _appearDelay = 0;
    _data.ShowDisplay(false);
    _data.m_OnBossBeginAppear.Invoke();
    _data.m_OnAppearSounds.Play();
    for (const char* trigger : {"HeadDownDamage", "HeadNoDamage", "GetHitHard", "AttackTower"})
        _data.ResetTrigger(trigger);
}

void BossAppearingState::OnUpdate(BossDataStorage& _data) {
    if (_appeared) return;
    // The wait is tested before time is added: with a delay of 1 and frames of 0.5, the third
    // update shows the boss.
    if (_appearDelay < _data.m_BossAppearDelay) {
        _appearDelay += Time::deltaTime();
        return;
    }
    _data.ShowDisplay(true);
    _data.SetTrigger("GoAppear");
    // The names are the other way round, as the sounds were authored.
    (_data.FirstAppeared ? _data.m_OnAppearFirst : _data.m_OnAppearAgain).Play();
    _appeared = true;
}

BaseBossState::Exit BossAppearingState::CheckExitCondition(BossDataStorage& _data) {
    if (_data.AnimatorIn("Idle")) return {true, BossState::Idle};
    return kStay;
}

void BossAppearingState::OnExitState(BossDataStorage& _data) {
    _data.SetFloat("FirstAppearBlend", 0);
    // Set only on leaving, after OnUpdate has chosen its sound.
    _data.FirstAppeared = true;
}
