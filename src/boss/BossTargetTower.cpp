/*
 * Keeps the shared list of attackable points and runs one point's marker and knock-out. Awake puts
 * the point in m_Targets and OnDestroy takes it out. ShowFX stores the marker it places in
 * _CurrentFX, which DeactivateFX later switches off, and Deactivate clears the marker before it
 * disables the tower.
 */
#include "boss/BossTargetTower.h"

#include <algorithm>

#include "core/GameEvents.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "towers/TowerHandler.h"

using namespace platform;

void BossTargetTower::Reflect(platform::Registrar<BossTargetTower>& r) {
    r.Field("CanBeTargeted", &BossTargetTower::CanBeTargeted);
    r.Field("m_TargetFX", &BossTargetTower::m_TargetFX);
    r.Field("m_FxPivot", &BossTargetTower::m_FxPivot);
    r.Field("BossSpawnAngle", &BossTargetTower::BossSpawnAngle);
    r.Method("ShowFX", &BossTargetTower::ShowFX);
    r.Method("DeactivateFX", &BossTargetTower::DeactivateFX);
    r.Method("Deactivate", &BossTargetTower::Deactivate);
}

void BossTargetTower::Awake() {
    // CanBeTargeted is read here only, so changing it later neither lists nor unlists the point.
    if (CanBeTargeted) m_Targets.emplace_back(this);
}

void BossTargetTower::OnDestroy() {
    // Also sweeps out entries that already read empty, and does nothing for a point that was never
    // listed.
    std::erase_if(m_Targets,
                  [this](const Ref<BossTargetTower>& t) { return !t || t.Get() == this; });
}

bool BossTargetTower::IsValidTarget() const {
    const TowerHandler* tower = GetComponent<TowerHandler>();
    return tower && tower->m_TowerCreated && tower->m_TowerType != TowerTypes::VoidOne &&
           !tower->IsDeactivated;
}

void BossTargetTower::ShowFX() {
    GameObject* fx = m_TargetFX.Get();
    _CurrentFX = fx;
    if (!fx) return;
    Transform* pivot = m_FxPivot.Get();
    fx->transform()->SetPosition(pivot ? pivot->position() : transform()->position());
}

void BossTargetTower::DeactivateFX() {
    if (GameObject* fx = _CurrentFX.Get()) fx->SetActive(false);
    _CurrentFX = nullptr;
}

void BossTargetTower::Deactivate(float _timeAmount) {
    DeactivateFX();
    // Without a TowerHandler the marker still goes, but no knock-out is announced.
    if (TowerHandler* tower = GetComponent<TowerHandler>()) {
        tower->DeactivateTower(_timeAmount);
        GameEvents::TowerKnockedOut(_timeAmount);
    }
}
