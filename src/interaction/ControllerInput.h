// ControllerInput: one per world scene. Reads the start button (settings menu), keeps track of
// which hand holds the bow and which one draws, and turns the arrow hand's index trigger into
// Bow::Pull and Bow::Release.
//
// The grabbers and hand anchors belong to the player rig in the base scene, which outlives every
// world scene. Fields left empty in data are found when the component starts: the grabber whose
// controller is that hand's, and the object a TrackedPoseDriver moves for that hand (the
// grabber's own object when no driver tracks the hand).
#pragma once

#include "core/Singleton.h"
#include "interaction/EngagedHand.h"
#include "platform/object/Object.h"
#include "platform/xr/HeadsetState.h"

namespace platform {
class GameObject;
class Transform;
namespace xr {
class Grabber;
}
}  // namespace platform
namespace Weapons {
class Bow;
}

class ControllerInput : public Singleton<ControllerInput> {
  public:
    static void Reflect(platform::Registrar<ControllerInput>& r);
    // Strictly above starts a draw, at or below ends it.
    static constexpr float kDrawThreshold = 0.8f;

    platform::Ref<platform::xr::Grabber> m_rightGrabber;
    platform::Ref<platform::xr::Grabber> m_leftGrabber;
    platform::Ref<platform::Transform> m_righHandAnchor;
    platform::Ref<platform::Transform> m_leftHandAnchor;

    // Run-time state.
    platform::Ref<platform::GameObject> m_Bow;  // the held object that carries the bow
    platform::Ref<platform::xr::Grabber> m_bowGrabber;
    platform::Ref<platform::Transform> m_ArrowHandTransform;
    bool m_Pulling = false;
    bool hangingBow = false;

    // Controller of the arrow hand while a bow is held (Left or Right), None otherwise.
    static inline platform::xr::Controller m_ArrowController = platform::xr::Controller::None;
    // As a new engine starts it.
    static void ResetStatics();

    // The arrow-drawing hand: Right when the arrow controller is Right, else Left (also with
    // no bow held).
    static platform::xr::Controller GetDominantHand();
    // The bow hand: Left when the arrow controller is Right, else Right.
    static platform::xr::Controller GetNonDominantHand();

    platform::xr::Controller GetController(EngagedHand _hand) const;
    platform::Transform* GetHandTransform(EngagedHand _hand) const;
    void ScaleBow();

    // The bow component of the held bow (nullptr when none is held).
    Weapons::Bow* heldBow() const;

    void Start() override;
    void Update() override;

  private:
    void ResolveRig();

    platform::Ref<Weapons::Bow> m_BowComponent;
};
