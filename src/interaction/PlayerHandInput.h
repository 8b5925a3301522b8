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
    PlayerHandsManager::HandType m_HandType = PlayerHandsManager::HandType::Weapons;
    platform::Ref<PlayerHandsManager> m_HandManager;
    platform::Ref<platform::SkinnedMeshRenderer> m_HandRenderer;

    // Run-time: found at set-up.
    platform::Ref<platform::xr::Grabber> m_Grabber;
    platform::xr::Controller cont = platform::xr::Controller::None;

    void Awake() override;
};
