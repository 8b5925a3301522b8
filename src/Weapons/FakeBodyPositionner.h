// FakeBodyPositionner: the player's body on the rig. Every frame the gun holder goes to the weapon
// hand and the bow holder to the other hand (right-handed: the gun right, the bow left), and the
// body stands under the head (head - offset), turning to face where the head looks: blended at 4
// per second of real time while near the head, at once when it is 3 m or more away (a teleport).
#pragma once

#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace platform {
class Transform;
}

namespace Weapons {

class CallbackHolder;

class FakeBodyPositionner : public platform::Component {
  public:
    static void Reflect(platform::Registrar<FakeBodyPositionner>& r);
    static constexpr float kTurnRate = 4;
    static constexpr float kSnapDistance = 3;

    platform::Ref<platform::Transform> m_Head;  // the main camera's node when empty
    platform::Vector3 offset{0, 0, 0};
    platform::Ref<CallbackHolder> m_WeaponHolderBow;
    platform::Ref<CallbackHolder> m_WeaponHolderGun;
    platform::Ref<platform::Transform> m_LeftHandAnchor;
    platform::Ref<platform::Transform> m_RightHandAnchor;

    void Start() override;
    void Update() override;
};

}  // namespace Weapons
