// DoorWarning: a warning sound when a live enemy comes within range of the gate, measured on the
// ground plane, at most once per cooldown.
#pragma once

#include "platform/audio/SoundEffect.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace platform {
class Transform;
}

class DoorWarning : public platform::Component {
  public:
    static void Reflect(platform::Registrar<DoorWarning>& r);
    platform::SoundEffect m_SoundWarning;
    float m_WarningSoundCooldown = 2;
    platform::Ref<platform::Transform> m_ReferencePosition;  // unset: this object's transform
    float m_WarningRange = 15;
    float _cooldown = 0;
    platform::Vector3 _flatPosRef{0, 0, 0};

    void Start() override;
    void Update() override;
};
