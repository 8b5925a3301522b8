/*
 * Follows a bow from being taken to being let go and drives its string from the other hand. Each
 * Update goes through fixed stages: settings menu, scale, let-go, pick-up, then draw. hangingBow
 * says whether a bow is tracked, and m_Pulling whether a draw is under way. m_ArrowController is
 * static, so the dominant-hand queries work without an instance. Start has to resolve the grabbers
 * and anchors first, since Update finds the bow through them.
 */
#include "interaction/ControllerInput.h"

#include "Weapons/Bow.h"
#include "Weapons/Projectile.h"
#include "core/GameplayStatistics.h"
#include "interaction/ISettingsMenu.h"
#include "platform/data/Enum.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/scene/FindObjects.h"
#include "platform/xr/Grabbable.h"
#include "platform/xr/Grabber.h"
#include "platform/xr/TrackedPoseDriver.h"
#include "platform/xr/XrInput.h"

using namespace platform;
using platform::xr::Controller;

void ControllerInput::Reflect(platform::Registrar<ControllerInput>& r) {
    GATEHOLD_FIELDS(r, m_rightGrabber, m_leftGrabber, m_righHandAnchor, m_leftHandAnchor);
}

namespace {

// Gives null for a missing grabber as well as for an empty hand, so callers need a single test.
GameObject* HeldObject(const xr::Grabber* grabber) {
    const xr::Grabbable* held = grabber ? grabber->grabbedObject() : nullptr;
    return held ? held->gameObject() : nullptr;
}

// A bow may sit below the part the hand takes.
Weapons::Bow* BowOn(GameObject* held) {
    return held ? held->GetComponentInChildren<Weapons::Bow>() : nullptr;
}

}  // namespace

Controller ControllerInput::GetDominantHand() {
    return m_ArrowController == Controller::Right ? Controller::Right : Controller::Left;
}

Controller ControllerInput::GetNonDominantHand() {
    return m_ArrowController == Controller::Right ? Controller::Left : Controller::Right;
}

// EngagedHand has its own numbering (right is 1, left is 2), so values are mapped by name, not
// cast. Both none and both give Controller::Both.
Controller ControllerInput::GetController(EngagedHand _hand) const {
    switch (_hand) {
        case EngagedHand::right:
            return Controller::Right;
        case EngagedHand::left:
            return Controller::Left;
        case EngagedHand::none:
        case EngagedHand::both:
            break;
    }
    return Controller::Both;
}

// Unlike GetController, none and both have no answer here and give nullptr.
Transform* ControllerInput::GetHandTransform(EngagedHand _hand) const {
    if (_hand == EngagedHand::left) return m_leftHandAnchor.Get();
    if (_hand == EngagedHand::right) return m_righHandAnchor.Get();
    return nullptr;
}

Weapons::Bow* ControllerInput::heldBow() const {
    return hangingBow ? m_BowComponent.Get() : nullptr;
}

void ControllerInput::ResolveRig() {
    if (!m_leftGrabber || !m_rightGrabber)
        for (xr::Grabber* g : FindObjectsOfType<xr::Grabber>()) {
            if (!m_leftGrabber && g->controller == Controller::Left) m_leftGrabber = g;
            if (!m_rightGrabber && g->controller == Controller::Right) m_rightGrabber = g;
        }
    if (!m_leftHandAnchor || !m_righHandAnchor)
        for (xr::TrackedPoseDriver* d : FindObjectsOfType<xr::TrackedPoseDriver>()) {
            if (!m_leftHandAnchor && d->node == xr::TrackedNode::LeftHand)
                m_leftHandAnchor = d->transform();
            if (!m_righHandAnchor && d->node == xr::TrackedNode::RightHand)
                m_righHandAnchor = d->transform();
        }
    // Has to come last: it reads the grabbers found above, and applies only where no driver
    // supplied an anchor.
    if (!m_leftHandAnchor && m_leftGrabber) m_leftHandAnchor = m_leftGrabber->transform();
    if (!m_righHandAnchor && m_rightGrabber) m_righHandAnchor = m_rightGrabber->transform();
}

void ControllerInput::Start() {
    xr::XrInput::Get().SetFoveationLevel(xr::FoveationLevel::Medium);
    ResolveRig();
}

// Mirrors the held object along x when the left hand draws; with no arrow hand the scale is left
// alone. Update calls this before its pick-up stage, so a newly taken bow gets its scale on the
// following frame.
void ControllerInput::ScaleBow() {
    Transform* bow = m_Bow ? m_Bow->transform() : nullptr;
    if (!bow) return;
    if (m_ArrowController == Controller::Left) bow->SetLocalScale({-1, 1, 1});
    if (m_ArrowController == Controller::Right) bow->SetLocalScale({1, 1, 1});
}

void ControllerInput::Update() {
    const xr::XrInput& input = xr::XrInput::Get();

    ISettingsMenu* menu = ISettingsMenu::Current();
    if (menu && input.GetDown(xr::Button::Start, Controller::Active)) menu->ToggleMenu();
    // Asked after the toggle, so the bow already drops on the frame that opens the menu. The
    // return also skips the let-go stage, which therefore waits until the menu is closed.
    if (menu && menu->IsMenuOpen()) {
        if (xr::Grabber* g = m_bowGrabber.Get(); g && g->isHolding()) g->ForceRelease();
        return;
    }

    ScaleBow();

    // Let go (or the hand is gone): release first, so the bow's haptics still know the hands.
    if (hangingBow && (!m_bowGrabber || !m_bowGrabber->isHolding())) {
        if (Weapons::Bow* bow = m_BowComponent.Get()) bow->Release();
        hangingBow = false;
        m_Bow.Reset();
        m_BowComponent.Reset();
        m_ArrowHandTransform.Reset();
        m_bowGrabber.Reset();
        m_ArrowController = Controller::None;
    }

    // Follows the let-go stage in the same Update, so a bow passed to the other hand is picked up
    // without a frame in between. The left hand is tried first: if both hold a bow, the left one
    // counts as the bow hand and the right hand draws.
    if (!hangingBow) {
        xr::Grabber* bowHand = nullptr;
        Weapons::Bow* bow = nullptr;
        if ((bow = BowOn(HeldObject(m_leftGrabber.Get())))) {
            bowHand = m_leftGrabber.Get();
            m_ArrowController = Controller::Right;
            m_ArrowHandTransform = m_righHandAnchor;
        } else if ((bow = BowOn(HeldObject(m_rightGrabber.Get())))) {
            bowHand = m_rightGrabber.Get();
            m_ArrowController = Controller::Left;
            m_ArrowHandTransform = m_leftHandAnchor;
        } else {
            return;
        }
        // Counts once per pick-up, because hangingBow keeps this block from running again while
        // the bow is held.
        GameplayStatistics::IncrementValue("BowGrabbed", int32_t{1});
        m_Bow = HeldObject(bowHand);
        m_BowComponent = bow;
        hangingBow = true;
        m_bowGrabber = bowHand;
    }

    Weapons::Bow* bow = m_BowComponent.Get();
    // The component can be gone while the hand still holds something, so hangingBow alone is not
    // enough.
    if (!bow) return;
    const float trigger = input.Get(xr::Axis1D::IndexTrigger, m_ArrowController);

    if (!m_Pulling) {
        xr::Grabber* arrowHand = m_ArrowHandTransform.Identity() == m_righHandAnchor.Identity()
                                     ? m_rightGrabber.Get()
                                     : m_leftGrabber.Get();
        GameObject* inHand = HeldObject(arrowHand);
        // The drawing hand may be empty or hold a projectile; any other object blocks the draw.
        const bool free =
            !inHand || inHand->GetComponentInChildren<Weapons::Projectile>() != nullptr;
        if (!free || trigger <= kDrawThreshold) return;
        // When Pull returns false, m_Pulling stays false and the next Update tries again as long
        // as the trigger is above the threshold. A reading of 0.85 gets here, exactly 0.8 does
        // not.
        m_Pulling = bow->Pull(m_ArrowHandTransform.Get());
        if (!m_Pulling) return;
    }

    // If Release returns false, m_Pulling stays true and Release is called again on the next
    // Update with the trigger still low.
    if (trigger <= kDrawThreshold) m_Pulling = !bow->Release();
}

// A static outlives the component, so without this the last arrow hand would carry over.
void ControllerInput::ResetStatics() {
    m_ArrowController = platform::xr::Controller::None;
}
