// Pointer: the settings menu's laser, on the right hand. After every frame's updates, while the
// menu is open (or m_ForceOn) and the headset has input focus, it draws a line along the hand's
// forward up to the first thing on m_LayerMask within defaultLength, and hovers the button it
// hits. A press of the click button on a hovered button plays the click, vibrates both hands and
// punches the button for 0.3 s in real time; the click reaches the button when the punch ends.
// A press during the punch only plays the cool-down sound.
#pragma once

#include "platform/audio/SoundEffect.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/scene/LayerMask.h"
#include "platform/xr/HeadsetState.h"

namespace platform {
class LineRenderer;
}
class PointerEvents;

class Pointer : public platform::Component {
  public:
    static void Reflect(platform::Registrar<Pointer>& r);
    static constexpr float kPunch = 0.5f;
    static constexpr float kPunchTime = 0.3f;
    static constexpr float kVibrationTime = 0.05f;  // times the time scale: none while paused
    static constexpr float kVibrationAmplitude = 0.2f;

    float defaultLength = 3;
    platform::xr::Button m_ClickButton = platform::xr::Button::HandTrigger;
    platform::xr::Controller m_Controller = platform::xr::Controller::Right;
    platform::LayerMask m_LayerMask;
    platform::SoundEffect m_ClicSound;
    platform::SoundEffect m_CooldownSound;
    bool m_ForceOn = false;
    platform::Ref<PointerEvents> m_CurrentTarget;
    bool m_Cooldown = false;
    platform::Ref<platform::LineRenderer> lineRenderer;

    void Awake() override;
    void LateUpdate() override;

    bool GetButtonDown() const;
    bool GetButtonUp() const;
    // Where the laser ends this frame; finds and hovers the current target.
    platform::Vector3 GetEnd();

  private:
    void Click(PointerEvents& target);
};
