/*
 * Hides the boss and times its next appearance, choosing the tower and placing the root there just
 * before the move to Appearing. The choice reaches CheckExitCondition through m_BossShouldAppear,
 * which the machine tests right after OnUpdate.
 */
#include "boss/BossHiddenWaitingState.h"

#include "boss/BossDataStorage.h"
#include "boss/BossTargetTower.h"
#include "platform/data/Reflect.h"
#include "platform/math/Math.h"
#include "platform/object/Transform.h"
#include "platform/runtime/Engine.h"

using namespace platform;

void BossHiddenWaitingState::Reflect(platform::Registrar<BossHiddenWaitingState>& r) {
    r.Base<BaseBossState>();
}

void BossHiddenWaitingState::OnEnterState(BossDataStorage& _data) {
    _data.SetTrigger("GoHidden");
    _data.ShowDisplay(false);
    counter = 0;
}

void BossHiddenWaitingState::OnUpdate(BossDataStorage& _data) {
    if (!_data.m_BossBegin) return;
    counter += Time::deltaTime();
    if (counter < _data.m_TimeToAppearBetweenTowerHits) return;
    BossTargetTower* tower = _data.PickTargetTower();
    if (!tower) {
        // With a wait of 10 s, a failed pick costs another full 10 s rather than a new try next
        // frame.
        counter = 0;
        return;
    }
    _data.Root()->SetPosition(tower->transform()->position());
    _data.Root()->SetRotation(math::Euler(Vector3(0, tower->BossSpawnAngle, 0)));
    _data.m_BossShouldAppear = true;
}

BaseBossState::Exit BossHiddenWaitingState::CheckExitCondition(BossDataStorage& _data) {
    if (_data.m_BossShouldAppear) return {true, BossState::Appearing};
    return kStay;
}

void BossHiddenWaitingState::OnExitState(BossDataStorage& _data) {
    // Left set, it would bring the boss up on the first frame of its next wait.
    _data.m_BossShouldAppear = false;
}
