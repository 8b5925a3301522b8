#include "interaction/PlayerHandInput.h"

#include "platform/data/Reflect.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/xr/Grabber.h"
#include "platform/xr/XrInput.h"

using namespace platform;

GATEHOLD_REFLECT(PlayerHandInput) {
    r.Field("m_HandType", &PlayerHandInput::m_HandType);
    r.Field("m_HandManager", &PlayerHandInput::m_HandManager);
    r.Field("m_HandRenderer", &PlayerHandInput::m_HandRenderer);
}

void PlayerHandInput::Awake() {
    xr::Grabber* grabber = GetComponent<xr::Grabber>();
    m_Grabber = grabber;
    cont = grabber ? grabber->controller : xr::Controller::None;
}

bool PlayerHandInput::IsJoystickPressed() const {
    return glm::length(xr::XrInput::Get().GetThumbstick(cont)) >= kWeaponStickThreshold;
}

bool PlayerHandInput::GetTriggerDown() const {
    if (IsMenuOpen()) return false;
    return xr::XrInput::Get().GetDown(xr::Button::IndexTrigger, cont);
}

bool PlayerHandInput::GetTriggerUp(bool ShouldTakeMenuIntoAccount) const {
    if (ShouldTakeMenuIntoAccount && IsMenuOpen()) return true;
    return xr::XrInput::Get().GetUp(xr::Button::IndexTrigger, cont);
}
