// SimpleButton: a physical push button in the world. A collider tagged "Hands" entering its
// trigger presses it: the event list runs, the sound plays, the touching hand's controller gets a
// short pulse, and the button travels in and back (0.12 s in, 0.22 s out) with its trigger off,
// so one touch is one press.
#pragma once

#include "platform/audio/SoundEffect.h"
#include "platform/data/EventList.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace platform {
class Collider;
}

class SimpleButton : public platform::Component {
  public:
    static void Reflect(platform::Registrar<SimpleButton>& r);
    static constexpr const char* kHandsTag = "Hands";

    platform::EventList m_OnPress;
    platform::SoundEffect m_sound;
    platform::Vector3 m_LocalMoveDirection{0, -0.05f, -0.05f};
    platform::Ref<platform::Collider> _Trigger;

    void Awake() override;
    void OnTriggerEnter(platform::Collider& other) override;
};
