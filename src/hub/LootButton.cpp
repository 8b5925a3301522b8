/*
 * Turns a hand's touch into a press of the machine and plays the button's dip, with its trigger
 * off for the 0.34 s that the dip and return take.
 */
#include "hub/LootButton.h"

#include "hub/LootMachine.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tweens.h"

using namespace platform;

void LootButton::Reflect(platform::Registrar<LootButton>& r) {
    GATEHOLD_FIELDS(r, m_Machine);
}

void LootButton::Awake() {
    _Trigger = GetComponent<Collider>();
}

void LootButton::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag(kHandsTag)) return;
    if (LootMachine* machine = m_Machine.Get()) machine->OnButtonPress();
    Collider* trigger = _Trigger.Get();
    if (trigger) trigger->SetEnabled(false);
    // The collider may be gone when the sequence ends, so the callback holds a checked Ref.
    Ref<Collider> ref(trigger);
    Sequence s = tween::NewSequence();
    s.Append(tween::LocalMove(*transform(), Vector3(0, -0.05f, -0.05f), 0.12f));
    s.Append(tween::LocalMove(*transform(), math::Zero, 0.22f));
    s.OnComplete([ref] {
        if (Collider* c = ref.Get()) c->SetEnabled(true);
    });
}
