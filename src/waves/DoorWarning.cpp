/*
 * Start fixes the reference point, and Update counts the cooldown down each frame. Once it is
 * spent, the active enemies are scanned until one lies inside the circle. That first hit plays the
 * sound and restarts the cooldown, so an enemy that stays in range sounds it again.
 */
#include "waves/DoorWarning.h"

#include <algorithm>

#include "Enemies/Base_Enemy.h"
#include "Enemies/EnnemyManager.h"
#include "platform/data/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/runtime/Engine.h"

void DoorWarning::Reflect(platform::Registrar<DoorWarning>& r) {
    GATEHOLD_FIELDS(r, m_SoundWarning, m_WarningSoundCooldown, m_ReferencePosition, m_WarningRange);
}

void DoorWarning::Start() {
    platform::Transform* ref = m_ReferencePosition ? m_ReferencePosition.Get() : transform();
    // Read once at the start, so a reference that moves later does not move the circle.
    _flatPosRef = ref->position();
    _flatPosRef.y = 0;
}

void DoorWarning::Update() {
    if (_cooldown > 0) _cooldown = std::max(0.0f, _cooldown - Time::deltaTime());
    if (_cooldown > 0) return;
    EnnemyManager* manager = EnnemyManager::Instance();
    if (!manager) return;
    // Comparing squares spares a root per enemy: a range of 15 gives 225, and offsets of 9 and 12
    // (81 + 144) still count.
    const float range2 = m_WarningRange * m_WarningRange;
    for (const auto& ref : manager->ActiveEnemies) {
        Enemies::Base_Enemy* enemy = ref.Get();
        if (!enemy) continue;
        const platform::Vector3 body = enemy->m_TargetTransform
                                           ? enemy->m_TargetTransform->position()
                                           : enemy->transform()->position();
        const float dx = body.x - _flatPosRef.x;
        const float dz = body.z - _flatPosRef.z;
        if (dx * dx + dz * dz > range2) continue;
        m_SoundWarning.Play();
        _cooldown = m_WarningSoundCooldown;
        return;
    }
}
