#include "interaction/TeleportPointLogic.h"

#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"

using namespace platform;

GATEHOLD_REFLECT(TeleportPointLogic) {
    r.Base<TargetPointLogic>();
    r.Field("m_Player", &TeleportPointLogic::m_Player);
}

void TeleportPointLogic::Init() {
    if (!m_Player)
        if (GameObject* player = GameObject::FindWithTag("Player")) m_Player = player->transform();
}

bool TeleportPointLogic::CanDisplayFeedback() {
    if (_HasPlayer) return false;
    const Transform* player = m_Player.Get();
    if (!player) return true;
    return math::Distance(transform()->position(), player->position()) >= m_RangeDisplay;
}
