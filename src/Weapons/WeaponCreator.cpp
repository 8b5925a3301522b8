/*
 * Makes a weapon from a template and hands it to the holder on the same object. Outside the hub
 * this happens on Awake; in the hub it waits for a call to CreateObject, such as the one
 * StuffHolder::SetObjectActive makes for an empty slot.
 */
#include "Weapons/WeaponCreator.h"

#include "Weapons/CallbackHolder.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/scene/Instantiate.h"

using namespace platform;

namespace Weapons {

void WeaponCreator::Reflect(platform::Registrar<WeaponCreator>& r) {
    GATEHOLD_FIELDS(r, m_WeaponToCreate, m_IsInHub);
    r.Method("CreateObject", &Weapons::WeaponCreator::CreateObject);
    r.Validate([](WeaponCreator& w, const DataNode& node, LoadContext& ctx) {
        // A hub creator may lack a template because it makes nothing on Awake.
        if (!w.m_WeaponToCreate && !w.m_IsInHub)
            ctx.Tolerated(node, "a weapon creator needs \"m_WeaponToCreate\", the weapon template");
    });
}

void WeaponCreator::Awake() {
    if (!m_IsInHub) CreateObject();
}

// Each successful call makes another copy; whether the holder already keeps a weapon is not
// checked here.
void WeaponCreator::CreateObject() {
    CallbackHolder* holder = GetComponent<CallbackHolder>();
    if (!m_WeaponToCreate || !holder) {
        Debug::LogWarning(
            "WeaponCreator without a weapon template or a holder: " + gameObject()->name, this);
        return;
    }
    GameObject* weapon = Instantiate(m_WeaponToCreate, transform());
    if (!weapon) return;
    // The player's own weapon keeps its template's name ("Bow", not a copy's "Bow(Clone)"): the
    // rig's weapons are found and shown by name.
    weapon->name = m_WeaponToCreate->name;
    holder->InitWithObj(weapon);
}

}  // namespace Weapons
