// PlayerHandInput: one hand's input driver. So far it carries what the hands manager needs: the
// hand's role, its model and the grabber on the same object (whose controller all of this hand's
// queries use).
#pragma once

#include "interaction/PlayerHandsManager.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/xr/HeadsetState.h"

namespace platform {
class SkinnedMeshRenderer;
namespace xr {
class Grabber;
}
}  // namespace platform

class PlayerHandInput : public platform::Component {
  public:
    // A held weapon counts the stick as deflected from here on (whatever the dead zone).
    static constexpr float kWeaponStickThreshold = 0.15f;

    PlayerHandsManager::HandType m_HandType = PlayerHandsManager::HandType::Weapons;
    platform::Ref<PlayerHandsManager> m_HandManager;
    platform::Ref<platform::SkinnedMeshRenderer> m_HandRenderer;

    // Run-time: found at set-up.
    platform::Ref<platform::xr::Grabber> m_Grabber;
    platform::xr::Controller cont = platform::xr::Controller::None;

    void Awake() override;

    // What a held weapon asks of this hand: the stick is deflected (the hand is pointing or in
    // its menu); the index trigger went down this frame (never while the menu is open); it came
    // up this frame (or, with `ShouldTakeMenuIntoAccount`, the menu is open).
    bool IsJoystickPressed() const;
    bool GetTriggerDown() const;
    bool GetTriggerUp(bool ShouldTakeMenuIntoAccount) const;
    // The hand's radial menu is open.
    bool IsMenuOpen() const { return false; }
};
