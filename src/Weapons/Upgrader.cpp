/*
 * Adds upgrading to a holder: storing an object shows its upgrade data, and a button press or
 * UpdateObj upgrades it and refreshes the texts. The upgradable is looked up from the stored
 * object at each use, so no separate reference has to be cleared when the object leaves.
 */
#include "Weapons/Upgrader.h"

#include <string>

#include "Weapons/IUpgradable.h"
#include "platform/anim/Animator.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/render/Text.h"
#include "platform/xr/XrInput.h"

using namespace platform;

namespace Weapons {

void Upgrader::Reflect(platform::Registrar<Upgrader>& r) {
    r.Base<StuffHolder>();
    GATEHOLD_FIELDS(r, m_Level, m_Cost, m_Decription);
    r.Method("UpdateObj", &Weapons::Upgrader::UpdateObj);
}

IUpgradable* Upgrader::Upgradable() const {
    GameObject* obj = m_ObjectStored.Get();
    return obj ? obj->GetComponentInChildren<IUpgradable>() : nullptr;
}

void Upgrader::PlayState(const char* state) const {
    if (Animator* animator = GetComponent<Animator>()) animator->Play(state);
}

void Upgrader::StoreObject(GameObject* obj) {
    // The base call comes first because UpdateInfos reads m_ObjectStored, which it sets.
    StuffHolder::StoreObject(obj);
    UpdateInfos();
}

void Upgrader::UnstoreObject() {
    StuffHolder::UnstoreObject();
    PlayState("Upgrader_Close");
}

void Upgrader::HolderStep() {
    // An object grabbed in this frame is unstored before the button is read, so the press no
    // longer upgrades it.
    StuffHolder::HolderStep();
    if (xr::XrInput::Get().GetDown(xr::Button::One, xr::Controller::Active)) UpdateObj();
}

void Upgrader::UpdateObj() {
    IUpgradable* upgradable = Upgradable();
    if (!upgradable) return;
    upgradable->OnUpgrade();
    UpdateInfos();
}

void Upgrader::UpdateInfos() {
    IUpgradable* upgradable = Upgradable();
    if (!upgradable) return;
    // This is played again after each upgrade, not only when an object is put in.
    PlayState("Upgrader_Open");
    if (Text* t = m_Level.Get()) t->SetText(std::to_string(upgradable->GetcurrentLevel()));
    if (Text* t = m_Cost.Get()) t->SetText(std::to_string(upgradable->Getcost()));
    if (Text* t = m_Decription.Get()) t->SetText(upgradable->GetUpgradeInfos());
}

}  // namespace Weapons
