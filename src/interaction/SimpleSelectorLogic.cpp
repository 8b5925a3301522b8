#include "interaction/SimpleSelectorLogic.h"

#include "platform/audio/AudioSource.h"
#include "platform/data/Reflect.h"

GATEHOLD_REFLECT(SimpleSelectorLogic) {
    using S = SimpleSelectorLogic;
    r.Base<TargetPointLogic>();
    r.Field("Info", &S::Info);
    r.Field("OnSelectEvent", &S::OnSelectEvent);
    r.Field("audioSource", &S::audioSource);
}

std::span<const MenuInfo> SimpleSelectorLogic::GetMenuInfo() {
    Info.m_ConfirmDelegate = ConfirmDelegate::Of<&SimpleSelectorLogic::TriggerEvent>(this);
    return {&Info, 1};
}

bool SimpleSelectorLogic::TriggerEvent() {
    if (platform::AudioSource* source = audioSource.Get()) source->Play();
    OnSelectEvent.Invoke();
    return true;
}
