#include "interaction/ControllerInput.h"

#include "platform/data/Reflect.h"

using platform::xr::Controller;

GATEHOLD_REFLECT(ControllerInput) {}

Controller ControllerInput::GetDominantHand() {
    return m_ArrowController == Controller::Right ? Controller::Right : Controller::Left;
}

Controller ControllerInput::GetNonDominantHand() {
    return m_ArrowController == Controller::Right ? Controller::Left : Controller::Right;
}
