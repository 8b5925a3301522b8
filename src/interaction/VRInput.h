// VRInput: the UI's pointer input while the player wears the headset. Every mouse button is the
// click button (the grip) of one controller, and the pointer sits at the centre of the event
// camera's view, where the laser points.
//
// The query log is for diagnosing the pointer on a device; it is off by default because UI
// layers ask every frame.
#pragma once

#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/xr/HeadsetState.h"

namespace platform {
class Camera;
}

class VRInput : public platform::Component {
  public:
    static void Reflect(platform::Registrar<VRInput>& r);
    platform::Ref<platform::Camera> m_EventCamera;
    platform::xr::Button m_ClickButton = platform::xr::Button::HandTrigger;
    platform::xr::Controller m_Controller = platform::xr::Controller::Right;
    bool m_LogQueries = false;

    // Any button index answers for the click button.
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    // The centre of the event camera's view in pixels; (0, 0) without a camera.
    platform::Vector2 mousePosition() const;
};
