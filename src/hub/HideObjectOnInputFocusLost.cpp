/*
 * Maps four headset events to one renderer switch: two hide it and two show it. Awake stores the
 * listener IDs, and Unsubscribe gives them back on disable or destroy, whichever comes first. The
 * events are not combined, so the latest one decides: putting the headset on shows the renderer
 * even if focus has not returned.
 */
#include "hub/HideObjectOnInputFocusLost.h"

#include "platform/data/Reflect.h"
#include "platform/render/Renderer.h"
#include "platform/xr/XrInput.h"

using namespace platform;

void HideObjectOnInputFocusLost::Reflect(platform::Registrar<HideObjectOnInputFocusLost>&) {}

void HideObjectOnInputFocusLost::Awake() {
    xr::XrInput& input = xr::XrInput::Get();
    m_Listeners[0] = input.AddListener(xr::XrEvent::InputFocusLost, [this] { Show(false); });
    m_Listeners[1] = input.AddListener(xr::XrEvent::HeadsetRemoved, [this] { Show(false); });
    m_Listeners[2] = input.AddListener(xr::XrEvent::InputFocusAcquired, [this] { Show(true); });
    m_Listeners[3] = input.AddListener(xr::XrEvent::HeadsetMounted, [this] { Show(true); });
}

void HideObjectOnInputFocusLost::OnDisable() {
    Unsubscribe();
}

void HideObjectOnInputFocusLost::OnDestroy() {
    Unsubscribe();
}

void HideObjectOnInputFocusLost::Unsubscribe() {
    xr::XrInput* input = xr::XrInput::Current();
    for (int& id : m_Listeners) {
        if (input && id >= 0) input->RemoveListener(id);
        // -1 marks a free slot, so the call from OnDestroy after OnDisable removes nothing twice.
        id = -1;
    }
}

void HideObjectOnInputFocusLost::Show(bool shown) {
    if (Renderer* renderer = GetComponent<Renderer>()) renderer->SetEnabled(shown);
}
