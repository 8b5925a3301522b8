#include "interaction/LevelSelectorLogic.h"

#include "core/SaveSystem.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"

GATEHOLD_REFLECT(LevelSelectorLogic) {
    using L = LevelSelectorLogic;
    r.Base<TargetPointLogic>();
    r.Field("Info", &L::Info);
    r.Field("Identifier", &L::Identifier);
    r.Field("IsLocked", &L::IsLocked);
    r.Field("OnSelectEvent", &L::OnSelectEvent);
    r.Field("LockDisplay", &L::LockDisplay);
}

void LevelSelectorLogic::Init() {
    IsLocked = SaveSystem::RequestBoolean(Identifier);
}

std::span<const MenuInfo> LevelSelectorLogic::GetMenuInfo() {
    Info.m_ConfirmDelegate = ConfirmDelegate::Of<&LevelSelectorLogic::DoLevelChange>(this);
    return {&Info, 1};
}

bool LevelSelectorLogic::DoLevelChange() {
    if (IsLocked) return false;
    OnSelectEvent.Invoke();
    return true;
}

void LevelSelectorLogic::Update() {
    SetShown(LockDisplay.Get(), IsLocked);
}
