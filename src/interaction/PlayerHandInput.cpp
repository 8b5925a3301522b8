#include "interaction/PlayerHandInput.h"

#include "platform/data/Reflect.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/xr/Grabber.h"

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
