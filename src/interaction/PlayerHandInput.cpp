/*
 * Turns one hand's stick and trigger into pointing, menu and grab actions. Update samples the wave
 * flag and the stick, then calls CheckForUpgradeInput with the filters of the hand's role. That
 * step hands over to OnStopInput when the stick rests; otherwise it finds a target, fits laser and
 * menu to it and applies the selection on a trigger press. SearchingForPoints and
 * PreviousTargetPoint carry the search from frame to frame, and OnStopInput clears both.
 * MoveFreePoint has to run before the pointing step, which takes the free point as target only
 * while it is active.
 */
#include "interaction/PlayerHandInput.h"

#include <cmath>

#include "hub/PauseManager.h"
#include "interaction/GenericMenuRadial.h"
#include "interaction/NavMeshSnap.h"
#include "interaction/TargetPointFinder.h"
#include "interaction/TargetPointLogic.h"
#include "interaction/TeleportPointLogic.h"
#include "platform/data/Reflect.h"
#include "platform/nav/NavMesh.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/xr/Grabbable.h"
#include "platform/xr/Grabber.h"
#include "platform/xr/XrInput.h"
#include "waves/WavesManagerTwo.h"

using namespace platform;

void PlayerHandInput::Reflect(platform::Registrar<PlayerHandInput>& r) {
    GATEHOLD_FIELDS(r, m_HandType, m_HandManager, m_GenericMenu, m_MenuPivot, JoystickDeadZone,
                    m_PointFinder, m_Laserindicator, m_laserEnd, m_OnSearchActive_BuildHand,
                    m_OnSearchActive_ArrowHand, m_OnSearchActive_TPHand, m_Pos, m_HandRenderer,
                    m_UseStickOrientation, m_TpOrientation, m_UseFreeTP, m_MovableTPpoint,
                    m_TPlayer, m_FreeTPCoolDown);
}

namespace {
float Length(Vector2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
}  // namespace

void PlayerHandInput::Awake() {
    xr::Grabber* grabber = GetComponent<xr::Grabber>();
    m_Grabber = grabber;
    // Without a grabber the hand keeps Controller::None for its input queries.
    cont = grabber ? grabber->controller : xr::Controller::None;
}

void PlayerHandInput::Start() {
    AllFeedbackOff();
    if (m_UseFreeTP && m_MovableTPpoint) {
        m_MovableTPpointLogic = m_MovableTPpoint->GetComponent<TeleportPointLogic>();
        if (TeleportPointLogic* logic = m_MovableTPpointLogic.Get()) logic->_HasPlayerByLock = true;
    }
    if (LineRenderer* laser = m_Laserindicator.Get()) laser->SetEnabled(false);
    if (GenericMenuRadial* menu = m_GenericMenu.Get()) menu->gameObject()->SetActive(false);
}

bool PlayerHandInput::IsJoystickPressed() const {
    const xr::XrInput* input = xr::XrInput::Current();
    return input && Length(input->GetThumbstick(cont)) >= kPressedStick;
}

bool PlayerHandInput::IsMenuOpen() const {
    const GenericMenuRadial* menu = m_GenericMenu.Get();
    return menu && menu->isOpen;
}

bool PlayerHandInput::GetTriggerDown() const {
    if (IsMenuOpen()) return false;
    const xr::XrInput* input = xr::XrInput::Current();
    return input && input->GetDown(xr::Button::IndexTrigger, cont);
}

bool PlayerHandInput::GetTriggerUp(bool ShouldTakeMenuIntoAccount) const {
    // An open menu reads as a released trigger, in every frame it stays open, when the caller asks
    // for the menu to count.
    if (ShouldTakeMenuIntoAccount && IsMenuOpen()) return true;
    const xr::XrInput* input = xr::XrInput::Current();
    return input && input->GetUp(xr::Button::IndexTrigger, cont);
}

void PlayerHandInput::Update() {
    // Read once, so that each comparison in this frame and the value stored at the end agree.
    const bool waveStarted = WavesManagerTwo::m_IsWaveStarted;
    PlayerHandsManager* manager = m_HandManager.Get();
    const xr::XrInput* input = xr::XrInput::Current();
    // A hand without a manager has nobody to forbid its input.
    const bool allowed = !manager || manager->m_CanUseInputs;
    if (allowed && !PauseManager::m_GameIsPaused && input && input->hasInputFocus()) {
        JoystickAxis = input->GetThumbstick(cont);
        SearchFeedback();
        if (waveStarted != _PreviousWaveState) FeedbackDisplay();
        if (manager) TrackGrab(manager);
        if (IsUtility()) {
            if (m_UseFreeTP && m_MovableTPpoint && !m_FreeTpLock) MoveFreePoint();
            CheckForUpgradeInput(JoystickAxis, _tpFilter);
        } else {
            if (WavesManagerTwo::m_Instance && waveStarted != _PreviousWaveState) {
                // Ends the running search under its filters. If the stick is still pushed, the
                // CheckForUpgradeInput call below starts a new one in this same frame.
                OnStopInput(_duringPauseFilters);
                CloseMenu();
            }
            CheckForUpgradeInput(JoystickAxis, _duringPauseFilters);
        }
    }
    // Runs even when input is blocked. JoystickAxis then still holds its last reading, so a stick
    // held throughout does not count as a new push afterwards.
    _previousFrameJoystick = JoystickAxis;
    _PreviousWaveState = waveStarted;
}

void PlayerHandInput::SearchFeedback() {
    const float now = Length(JoystickAxis);
    // Only the crossing counts. With a dead zone of 0.15, going from 0.10 to 0.20 shows the
    // feedback and plays the sound; going on to 0.25 does neither.
    if (now >= JoystickDeadZone && Length(_previousFrameJoystick) < JoystickDeadZone) {
        FeedbackDisplay();
        if (const PlayerHandsManager* manager = m_HandManager.Get()) {
            const auto& role = IsUtility() ? manager->UtilityHandCharacteristics
                                           : manager->WeaponHandCharacteristics;
            role.m_SoundOnJoystickPush.PlayAt(transform()->position(), 0, 1, 1);
        }
        // Without this return, a stick landing exactly on the dead zone would have its new
        // feedback switched off by the test below.
        return;
    }
    if (now <= JoystickDeadZone) AllFeedbackOff();
}

void PlayerHandInput::AllFeedbackOff() {
    SetShown(m_OnSearchActive_BuildHand.Get(), false);
    SetShown(m_OnSearchActive_ArrowHand.Get(), false);
    SetShown(m_OnSearchActive_TPHand.Get(), false);
}

void PlayerHandInput::FeedbackDisplay() {
    AllFeedbackOff();
    if (IsUtility())
        SetShown(m_OnSearchActive_TPHand.Get(), true);
    else if (!WavesManagerTwo::m_IsWaveStarted)
        SetShown(m_OnSearchActive_BuildHand.Get(), true);
}

void PlayerHandInput::TrackGrab(PlayerHandsManager* manager) {
    xr::Grabbable* held = m_Grabber ? m_Grabber->grabbedObject() : nullptr;
    // A new grab overwrites the manager's record, whichever hand set it. A release clears the
    // record only while it still names this hand's object, so it cannot erase what the other hand
    // took since.
    if (held && held != previousGrabbedObject.Get()) {
        previousGrabbedObject = held;
        manager->m_GrabbedObject = held;
    } else if (!held && previousGrabbedObject &&
               manager->m_GrabbedObject.Get() == previousGrabbedObject.Get()) {
        previousGrabbedObject = nullptr;
        manager->m_GrabbedObject = nullptr;
    }
    // Refills an empty record. If left holds A, then right takes B and drops it, the record goes
    // A, B, null, and the left hand's next update puts A back.
    if (!manager->m_GrabbedObject && held) manager->m_GrabbedObject = held;
}

void PlayerHandInput::MoveFreePoint() {
    GameObject* point = m_MovableTPpoint.Get();
    point->SetActive(true);
    const Transform* hand = transform();
    RaycastHit hit;
    // The stick is tested first, so a resting stick hides the point without casting a ray.
    if (Length(JoystickAxis) < JoystickDeadZone ||
        !Physics::Raycast(hand->position(), hand->forward(), hit, kFreePointReach, m_TPlayer,
                          QueryTriggerInteraction::Collide)) {
        point->SetActive(false);
        return;
    }
    // A ray that hits a snapper's own collider uses its location directly, with no range check or
    // nav mesh lookup.
    if (const NavMeshSnap* snap = hit.collider->GetComponent<NavMeshSnap>()) {
        point->transform()->SetPosition(snap->SnapLocation());
        return;
    }
    NavMeshHit onMesh;
    // The hit is moved onto the nav mesh before snapping. With no mesh within kNavSampleRadius the
    // point stays active where it last was.
    if (NavMesh::SamplePosition(hit.point, onMesh, kNavSampleRadius, NavMesh::AllAreas))
        point->transform()->SetPosition(NavMeshSnap::GetSnappedPosition(onMesh.position));
}

void PlayerHandInput::ShowOrientation(const TargetPoint& target) {
    GameObject* marker = m_TpOrientation.Get();
    // The stick's direction as the hand holds it, turned about the vertical only.
    const Vector3 along = transform()->rotation() * Vector3(JoystickAxis.x, 0, JoystickAxis.y);
    // Taking x before z measures the angle from forward: a stick pushed fully right on an
    // unrotated hand gives along = (1, 0, 0) and a yaw of 90 degrees.
    const float yaw = std::atan2(along.x, along.z) * math::kRad2Deg;
    marker->SetActive(true);
    marker->transform()->SetPositionAndRotation(target.transform()->position(),
                                                math::Euler(0, yaw, 0));
}

void PlayerHandInput::PlaceMenu(const TargetPoint& target) {
    Transform* pivot = m_MenuPivot.Get();
    if (!pivot) return;
    // The pivot leaves the hand for good; as a root it stays in the rig's scene.
    if (pivot->parent()) pivot->SetParent(nullptr, true);
    const Vector3 at = target.transform()->position();
    pivot->SetPosition(at + math::Up * target.m_MenuYoffset);
    const Transform* body = m_Pos ? m_Pos.Get() : transform();
    float scale = 1;
    // The limits bound the part added to 1, not the whole scale. At distance 10 with multiplier
    // 0.05 and limits 0.2 and 2, the menu gets 1 + 0.5 = 1.5.
    if (const PlayerHandsManager* m = m_HandManager.Get())
        scale +=
            math::Clamp(math::Distance(at, body->position()) * m->m_MenuScaleDistanceMultiplier,
                        m->m_MinimumMenuScaleSize, m->m_MaximumMenuScaleSize);
    pivot->SetLocalScale({scale, scale, scale});
}

void PlayerHandInput::CheckForUpgradeInput(Vector2 _axis, const TargetPointFilters& _filters) {
    const bool tp = HasFilter(_filters, "TP");
    if (Length(_axis) < JoystickDeadZone) {
        if (m_UseStickOrientation) SetShown(m_TpOrientation.Get(), false);
        OnStopInput(_filters);
        return;
    }
    TargetPoint::SetSearching(true, &_filters);
    SearchingForPoints = true;

    const Transform* hand = transform();
    TargetPointFinder* finder = m_PointFinder.Get();
    TargetPoint* target = nullptr;
    if (!tp) {
        if (finder)
            target = finder->FindAndGetTargetPointWithFilter(hand->forward(), hand->position(),
                                                             _filters, true, true);
    } else if (m_UseFreeTP && m_MovableTPpoint) {
        // While FreeTpLock keeps the free point hidden there is no target, so nothing can be
        // confirmed.
        if (m_MovableTPpoint->activeInHierarchy())
            target = m_MovableTPpoint->GetComponent<TargetPoint>();
    } else {
        if (finder)
            target = finder->FindAndGetTargetPointWithFilter(hand->forward(), hand->position(),
                                                             _filters, true, false);
        if (m_UseStickOrientation && target && m_TpOrientation) ShowOrientation(*target);
    }

    LineRenderer* laser = m_Laserindicator.Get();
    if (laser) laser->SetEnabled(!(tp && m_UseFreeTP && m_FreeTpLock));
    GameObject* laserEnd = m_laserEnd.Get();
    if (target) {
        const Vector3 from = laser ? laser->transform()->position() : hand->position();
        const float d = math::Distance(from, target->transform()->position());
        // The beam is cut to the target's distance but stays on the laser's own axis; the end
        // marker is likewise put straight ahead at that distance, not on the target.
        if (laser) laser->SetPosition(1, {0, 0, d});
        if (laserEnd) {
            SetShown(laserEnd, true);
            const Vector3 ahead = laser ? laser->transform()->forward() : hand->forward();
            laserEnd->transform()->SetPosition(from + ahead * d);
        }
    } else {
        SetShown(laserEnd, false);
        if (laser) laser->SetPosition(1, {0, 0, tp ? kTpLaserLength : kPointLaserLength});
    }

    GenericMenuRadial* menu = m_GenericMenu.Get();
    if (menu) {
        // The object's active flag marks the opening frame, which uses FirstSelect if there is a
        // target; later frames use SelectSlice.
        if (!menu->gameObject()->activeSelf()) {
            menu->gameObject()->SetActive(true);
            menu->isOpen = true;
            if (target) menu->FirstSelect(JoystickAxis);
        } else if (target) {
            menu->SelectSlice(JoystickAxis);
        }
    }

    if (target) {
        if (menu && menu->isOpen) PlaceMenu(*target);
        // Entries are asked for again in each frame with a target, so the menu follows changes in
        // what the target offers.
        if (menu) menu->UpdateMenuDisplayInfo(target->GetInfo());
        target->SetWorldPositionFeedBack(true, true);
        TargetPoint* previous = PreviousTargetPoint.Get();
        if (previous && previous != target) previous->SetWorldPositionFeedBack(true, false);
        target->SetJoystickDirectionAndController(JoystickAxis, cont);
        const xr::XrInput* input = xr::XrInput::Current();
        // The trigger is read directly because GetTriggerDown answers false while the menu is
        // open. ApplySelection comes last in the condition, so it runs only on the frame of the
        // press.
        if (menu && input && input->GetDown(xr::Button::IndexTrigger, cont) &&
            menu->ApplySelection()) {
            if (tp && !m_FreeTpLock) StartCoroutine(FreeTpLock());
            if (TargetPointLogic* logic = target->m_Logic.Get()) logic->OnConfirmCall();
            // Shows the entries as they stand after the action, before the menu closes.
            menu->UpdateMenuDisplayInfo(target->GetInfo());
            CloseMenu();
        }
    } else {
        if (menu && menu->isOpen) {
            if (Transform* pivot = m_MenuPivot.Get()) {
                pivot->SetLocalPosition(math::Zero);
                pivot->SetLocalScale(math::One);
            }
            menu->UpdateMenuDisplayInfo({});
        }
        if (TargetPoint* previous = PreviousTargetPoint.Get())
            previous->SetWorldPositionFeedBack(true, false);
    }
    if (!(m_UseFreeTP && m_MovableTPpoint)) PreviousTargetPoint = target;
}

void PlayerHandInput::OnStopInput(const TargetPointFilters& _filters) {
    GenericMenuRadial* menu = m_GenericMenu.Get();
    // A menu that needs no confirmation applies its selection when the stick is released. This has
    // to come before CloseMenu, which clears isOpen; the cleared flag also prevents a second
    // application on the next frame.
    if (menu && menu->isOpen && !menu->GetNeedConfirm()) menu->ApplySelection();
    // A resting stick leads here every frame, so the steps below run only once per search.
    if (!SearchingForPoints) return;
    CloseMenu();
    if (TargetPoint* previous = PreviousTargetPoint.Get())
        previous->SetWorldPositionFeedBack(true, false);
    TargetPoint::SetSearching(false, &_filters);
    SearchingForPoints = false;
    if (LineRenderer* laser = m_Laserindicator.Get()) laser->SetEnabled(false);
    PreviousTargetPoint = nullptr;
}

void PlayerHandInput::CloseMenu() {
    if (GenericMenuRadial* menu = m_GenericMenu.Get()) {
        // Both flags go together: IsMenuOpen reads isOpen, while CheckForUpgradeInput reopens the
        // menu only when its object is inactive.
        menu->isOpen = false;
        menu->gameObject()->SetActive(false);
    }
}

Routine PlayerHandInput::FreeTpLock() {
    // Keeps Update from calling MoveFreePoint, which would show the point again, and
    // CheckForUpgradeInput from starting a second lock during the wait.
    m_FreeTpLock = true;
    if (TeleportPointLogic* logic = m_MovableTPpointLogic.Get()) {
        logic->_HasPlayer = true;
        logic->_HasPlayerByLock = true;
    }
    if (GameObject* point = m_MovableTPpoint.Get()) point->SetActive(false);
    co_await WaitForSeconds(m_FreeTPCoolDown);
    // The references are resolved again after the wait, since the point or its logic may have been
    // destroyed meanwhile.
    if (GameObject* point = m_MovableTPpoint.Get()) point->SetActive(true);
    if (TeleportPointLogic* logic = m_MovableTPpointLogic.Get()) logic->_HasPlayer = false;
    m_FreeTpLock = false;
}
