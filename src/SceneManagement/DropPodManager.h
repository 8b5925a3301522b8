// DropPodManager: the start of every level. Before the level's first frame the player rig is
// seated in the pod high above the landing point, facing the level's enemies, with the weapon
// holders hidden and the thumbsticks off; the pod falls for m_PodFallLength s, shaking, with a
// light rumble. On landing the controllers thump, the pod shakes and opens and the rig is let
// out (back into the base scene it belongs to). 4 s later the pod goes, inputs come back, the
// start jingle plays, OnLanded runs and the holders show their weapons again.
//
// The pod's trail effect is skipped when its pool has no copy to give (pools warm up in their
// own first frame, in no set order with this one).
#pragma once

#include "core/PooledObject.h"
#include "platform/audio/SoundEffect.h"
#include "platform/data/Curve.h"
#include "platform/data/EventList.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/runtime/Coroutine.h"

namespace platform {
class Animator;
class GameObject;
class Transform;
}  // namespace platform
class PlayerHandsManager;

class DropPodManager : public platform::Component {
  public:
    static void Reflect(platform::Registrar<DropPodManager>& r);
    static constexpr float kReleaseDelay = 4;
    static constexpr float kLandShake = 2.5f;

    platform::Ref<platform::Transform> m_PodMover;
    platform::Ref<platform::Transform> m_PodDisplay;
    platform::Ref<platform::Transform> m_PodEnd;
    platform::Ref<platform::Transform> m_PlayerHolder;
    float m_PodFallLength = 10;
    float m_PodLandVibrationLength = 10;
    platform::Curve m_LandVibration;
    float m_ShakeStrength = 10;
    platform::EventList OnLanded;
    platform::Ref<platform::Transform> m_Player;
    platform::Ref<platform::Animator> m_Anim;
    PooledObject m_PodParticles;
    platform::SoundEffect m_PodSoundDrop;
    platform::Ref<platform::Transform> m_FacingTransform;
    platform::Ref<platform::GameObject> _PodPart;

    void Start() override;
    void OnPodLand();

    bool landed() const { return m_Landed; }

  private:
    platform::Routine EndAnim();
    PlayerHandsManager* Hands() const;
    void SetHolders(bool shown);

    bool m_Landed = false;
};
