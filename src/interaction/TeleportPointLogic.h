// TeleportPointLogic: the logic of a teleport point (category "TP"). Its single menu entry
// teleports the player to it (DoTP). It may not be shown while the player stands on it or within
// m_RangeDisplay of it.
//
// The free teleport point of a hand is locked for a moment after each confirm; its _HasPlayer
// then belongs to that lock (_HasPlayerByLock), and whatever records the player's current point
// must leave it alone, or the point would never show again.
#pragma once

#include <span>

#include "interaction/TargetPointLogic.h"
#include "platform/data/TypeInfo.h"
#include "platform/object/Object.h"

namespace platform {
class Transform;
}

class TeleportPointLogic : public TargetPointLogic {
  public:
    static void Reflect(platform::Registrar<TeleportPointLogic>& r);
    MenuInfo Info;
    bool _HasPlayer = false;
    bool _HasPlayerByLock = false;  // set by the hand that moves this point as its free point
    platform::Ref<platform::Transform> m_Player;

    bool CanDisplayFeedback() override;
    void Init() override;
    std::span<const MenuInfo> GetMenuInfo() override;

    // Teleports the player here with the direction and controller the pointing hand stored;
    // answers whether a teleport started (false during the teleport lock: the menu stays open).
    bool DoTP();
};
