// PlayerHandInput: one hand's input driver. Each frame, while the hands manager allows input, the
// game is not paused and the headset has input focus, it reads the hand's thumbstick and:
//   - shows the role's search feedback and plays the role's push sound when the stick leaves
//     the dead zone (and switches the feedback off when it comes back);
//   - keeps the hands manager's grabbed object up to date;
//   - utility hand: moves the free teleport point over the ground (when the hand uses one), then
//     points at teleport points; weapon hand: stops its search when a wave starts or ends, then
//     points at build, upgrade and weapon points, during waves as well;
//   - pointing: finds the pointed point, draws the laser to it, opens the radial menu above it
//     (scaled with the player's distance), selects with the stick and confirms the selected
//     entry when the index trigger goes down.
// Releasing the stick ends the search, closes the menu and hides every point; it never confirms.
//
// The role (m_HandType) is set by the hands manager. All queries use the controller of the
// grabber on the same object (`cont`).
#pragma once

#include "interaction/PlayerHandsManager.h"
#include "interaction/TargetPoint.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/runtime/Coroutine.h"
#include "platform/scene/LayerMask.h"
#include "platform/xr/HeadsetState.h"

namespace platform {
class GameObject;
class LineRenderer;
class SkinnedMeshRenderer;
class Transform;
namespace xr {
class Grabbable;
class Grabber;
}  // namespace xr
}  // namespace platform
class GenericMenuRadial;
class TargetPointFinder;
class TeleportPointLogic;

class PlayerHandInput : public platform::Component {
  public:
    static void Reflect(platform::Registrar<PlayerHandInput>& r);
    // A thumbstick this far out counts as pushed for held weapons, whatever the dead zone.
    static constexpr float kPressedStick = 0.15f;
    static constexpr float kTpLaserLength = 10;     // laser without a target, teleport search
    static constexpr float kPointLaserLength = 60;  // laser without a target, other searches
    static constexpr float kFreePointReach = 10;    // the free teleport point's ground ray
    static constexpr float kNavSampleRadius = 2;

    PlayerHandsManager::HandType m_HandType = PlayerHandsManager::HandType::Weapons;
    platform::Ref<PlayerHandsManager> m_HandManager;
    platform::Ref<GenericMenuRadial> m_GenericMenu;
    platform::Ref<platform::Transform> m_MenuPivot;
    float JoystickDeadZone = 0.15f;
    platform::Ref<TargetPointFinder> m_PointFinder;
    platform::Ref<platform::LineRenderer> m_Laserindicator;
    platform::Ref<platform::GameObject> m_laserEnd;
    platform::Ref<platform::GameObject> m_OnSearchActive_BuildHand;
    platform::Ref<platform::GameObject> m_OnSearchActive_ArrowHand;
    platform::Ref<platform::GameObject> m_OnSearchActive_TPHand;
    // The player's body: the menu grows with the distance between it and the pointed point.
    platform::Ref<platform::Transform> m_Pos;
    platform::Ref<platform::SkinnedMeshRenderer> m_HandRenderer;
    bool m_UseStickOrientation = false;
    platform::Ref<platform::GameObject> m_TpOrientation;
    bool m_UseFreeTP = false;
    platform::Ref<platform::GameObject> m_MovableTPpoint;
    platform::LayerMask m_TPlayer;

    // Run-time state.
    platform::Ref<platform::xr::Grabber> m_Grabber;
    platform::xr::Controller cont = platform::xr::Controller::None;
    platform::Vector2 JoystickAxis{0, 0};
    platform::Vector2 _previousFrameJoystick{0, 0};
    bool SearchingForPoints = false;
    platform::Ref<TargetPoint> PreviousTargetPoint;
    platform::Ref<platform::xr::Grabbable> previousGrabbedObject;
    bool _PreviousWaveState = false;
    TargetPointFilters _duringPauseFilters{"Tower", "Upgrade", "Weapon"};
    TargetPointFilters _tpFilter{"TP"};
    platform::Ref<TeleportPointLogic> m_MovableTPpointLogic;
    bool m_FreeTpLock = false;
    float m_FreeTPCoolDown = 0.5f;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Queries of held weapons.
    bool IsJoystickPressed() const;
    // False while this hand's menu is open.
    bool GetTriggerDown() const;
    bool GetTriggerUp(bool ShouldTakeMenuIntoAccount) const;

    // One pointing step with these categories.
    void CheckForUpgradeInput(platform::Vector2 _axis, const TargetPointFilters& _filters);
    void OnStopInput(const TargetPointFilters& _filters);
    void CloseMenu();
    bool IsMenuOpen() const;

  private:
    bool IsUtility() const { return m_HandType == PlayerHandsManager::HandType::Utility; }
    void SearchFeedback();
    void FeedbackDisplay();
    void AllFeedbackOff();
    void TrackGrab(PlayerHandsManager* manager);
    void MoveFreePoint();
    void ShowOrientation(const TargetPoint& target);
    void PlaceMenu(const TargetPoint& target);
    platform::Routine FreeTpLock();
};
