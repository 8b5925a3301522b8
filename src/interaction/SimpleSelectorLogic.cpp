/*
 * Offers one menu entry that, on confirm, plays the sound if one is set, invokes the event list
 * and reports success.
 */
#include "interaction/SimpleSelectorLogic.h"

#include "platform/audio/AudioSource.h"
#include "platform/data/Reflect.h"

void SimpleSelectorLogic::Reflect(platform::Registrar<SimpleSelectorLogic>& r) {
    r.Base<TargetPointLogic>();
    GATEHOLD_FIELDS(r, Info, OnSelectEvent, audioSource);
}

std::span<const MenuInfo> SimpleSelectorLogic::GetMenuInfo() {
    // Bound on each request, so the entry confirms on this object.
    Info.m_ConfirmDelegate = ConfirmDelegate::Of<&SimpleSelectorLogic::TriggerEvent>(this);
    return {&Info, 1};
}

bool SimpleSelectorLogic::TriggerEvent() {
    if (platform::AudioSource* source = audioSource.Get()) source->Play();
    OnSelectEvent.Invoke();
    return true;
}
