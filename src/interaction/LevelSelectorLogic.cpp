/*
 * Offers one menu entry whose confirm action, DoLevelChange, invokes the select event unless the
 * lock read in Init holds.
 */
#include "interaction/LevelSelectorLogic.h"

#include "core/SaveSystem.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"

void LevelSelectorLogic::Reflect(platform::Registrar<LevelSelectorLogic>& r) {
    r.Base<TargetPointLogic>();
    GATEHOLD_FIELDS(r, Info, Identifier, IsLocked, OnSelectEvent, LockDisplay);
}

void LevelSelectorLogic::Init() {
    IsLocked = SaveSystem::RequestBoolean(Identifier);
}

std::span<const MenuInfo> LevelSelectorLogic::GetMenuInfo() {
    // Bound on each request, since Info's reflected fields leave the action out. The returned span
    // points into this object.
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
