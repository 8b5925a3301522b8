/*
 * Turns a hand's touch into a single press. The trigger collider found on awaking is switched off
 * by the press itself and comes back only when the in-and-out movement has completed, so the
 * button ignores hands for those 0.34 s.
 */
#include "hub/SimpleButton.h"

#include "core/HapticFeedback.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tweens.h"
#include "platform/xr/Grabbable.h"
#include "platform/xr/Grabber.h"

using namespace platform;

void SimpleButton::Reflect(platform::Registrar<SimpleButton>& r) {
    GATEHOLD_FIELDS(r, m_OnPress, m_sound, m_LocalMoveDirection);
}

namespace {
constexpr float kPressIn = 0.12f;
constexpr float kPressOut = 0.22f;
}  // namespace

void SimpleButton::Awake() {
    _Trigger = GetComponent<Collider>();
}

void SimpleButton::OnTriggerEnter(Collider& other) {
    if (!other.gameObject()->CompareTag(kHandsTag)) return;
    m_OnPress.Invoke();
    m_sound.Play();
    // The grabber is looked up below the collider's object and names the controller to pulse; a
    // hand without one still presses the button.
    if (const auto* hand = other.gameObject()->GetComponentInChildren<xr::Grabber>(true))
        if (HapticFeedback* haptics = HapticFeedback::Instance())
            haptics->SimpleVibration(hand->controller);
    if (Collider* trigger = _Trigger.Get()) trigger->SetEnabled(false);
    Sequence press = tween::NewSequence();
    // The second leg ends at local zero, so the button's rest position is its parent's origin.
    press.Append(tween::LocalMove(*transform(), m_LocalMoveDirection, kPressIn))
        .Append(tween::LocalMove(*transform(), Vector3(0), kPressOut))
        .SetTarget(this)
        .OnComplete([this] {
            if (Collider* trigger = _Trigger.Get()) trigger->SetEnabled(true);
        });
}
