/*
 * Compares the name of the object in the player's hands with a piece of text from the data.
 */
#include "tutorial/FlagCheckObjectGrabbed.h"

#include "interaction/PlayerHandsManager.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"

void FlagCheckObjectGrabbed::Reflect(platform::Registrar<FlagCheckObjectGrabbed>& r) {
    r.Base<FlagCheck>();
    GATEHOLD_FIELDS(r, m_HandsManager, m_GrabbedObjectNameContains);
}

bool FlagCheckObjectGrabbed::PerformCheck() {
    PlayerHandsManager* hands = m_HandsManager.Get();
    if (!hands) return PassMissing("hands manager");
    platform::xr::Grabbable* held = hands->m_GrabbedObject.Get();
    // The match is case-sensitive and may sit anywhere in the name: "Bow" finds "LongBow" but not
    // "Elbow". Letting go makes the check fail again.
    return held && held->gameObject()->name.find(m_GrabbedObjectNameContains) != std::string::npos;
}
