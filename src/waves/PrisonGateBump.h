// PrisonGateBump: a scenery gate that only opens, with the gate's bouncing lift and its bumps.
#pragma once

#include "platform/audio/SoundEffect.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace platform {
class GameObject;
}

class PrisonGateBump : public platform::Component {
  public:
    static void Reflect(platform::Registrar<PrisonGateBump>& r);
    float m_DelayBeforeOpen = 3;
    platform::Ref<platform::GameObject> m_Gate;
    float m_GateLiftOffset = 16;
    float m_DropDuration = 3;
    bool m_PlaySound = false;
    platform::SoundEffect m_GateUnlockSound;
    platform::SoundEffect m_GateBumpSound;  // played at the gate's position
    platform::SoundEffect m_WelcomeSound;
    float m_Delay = 0;
    int m_BounceStep = 0;

    void Start() override;
    float CustomBounce(float x);
    void DoorBump(float x);

  private:
    void Open();
};
