/*
 * Turns a point into a teleport target: its menu entry calls DoTP, which hands the stored stick
 * direction and controller to TeleportationManager. Display is refused near the player, whom Init
 * looks up by tag when m_Player is not already set.
 */
#include "interaction/TeleportPointLogic.h"

#include "interaction/TeleportationManager.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"

using namespace platform;

void TeleportPointLogic::Reflect(platform::Registrar<TeleportPointLogic>& r) {
    r.Base<TargetPointLogic>();
    GATEHOLD_FIELDS(r, Info, m_Player);
}

void TeleportPointLogic::Init() {
    if (!m_Player)
        if (GameObject* player = GameObject::FindWithTag("Player")) m_Player = player->transform();
}

bool TeleportPointLogic::CanDisplayFeedback() {
    if (_HasPlayer) return false;
    const Transform* player = m_Player.Get();
    if (!player) return true;
    // With the default range of 5, a player 4.9 away hides the point and one at 5 lets it show.
    return math::Distance(transform()->position(), player->position()) >= m_RangeDisplay;
}

std::span<const MenuInfo> TeleportPointLogic::GetMenuInfo() {
    Info.m_ConfirmDelegate = ConfirmDelegate::Of<&TeleportPointLogic::DoTP>(this);
    Info.m_Info.clear();
    return {&Info, 1};
}

bool TeleportPointLogic::DoTP() {
    return TeleportationManager::TeleportPlayerTo(
        Vector3(m_JoystickDirection.x, m_JoystickDirection.y, 0), transform(), m_Controller);
}
