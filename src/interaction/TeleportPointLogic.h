// TeleportPointLogic: the logic of a teleport point (category "TP"). So far it carries what
// pointing needs: whether the player stands on it and whether it may be shown, which it may not
// while the player stands on it or within m_RangeDisplay of it.
//
// The free teleport point of a hand is locked for a moment after each confirm; its _HasPlayer
// then belongs to that lock (_HasPlayerByLock), and whatever records the player's current point
// must leave it alone, or the point would never show again.
#pragma once

#include "interaction/TargetPointLogic.h"
#include "platform/data/TypeInfo.h"
#include "platform/object/Object.h"

namespace platform {
class Transform;
}

class TeleportPointLogic : public TargetPointLogic {
  public:
    static void Reflect(platform::Registrar<TeleportPointLogic>& r);
    bool _HasPlayer = false;
    bool _HasPlayerByLock = false;  // set by the hand that moves this point as its free point
    platform::Ref<platform::Transform> m_Player;

    bool CanDisplayFeedback() override;
    void Init() override;
};
