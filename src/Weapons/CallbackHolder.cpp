/*
 * Lets the base holder take its step, then stores the last object again once it has been out of
 * the hand for the set delay; an object without a grabbable counts as released.
 */
#include "Weapons/CallbackHolder.h"

#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/runtime/Engine.h"
#include "platform/xr/Grabbable.h"

namespace Weapons {

void CallbackHolder::Reflect(platform::Registrar<CallbackHolder>& r) {
    r.Base<StuffHolder>();
    GATEHOLD_FIELDS(r, m_DoCallBack, m_CallBackDelay);
}

void CallbackHolder::HolderStep() {
    StuffHolder::HolderStep();
    platform::GameObject* last = m_LastObjectStored.Get();
    if (!m_DoCallBack || m_ObjectStored || !last) return;
    const platform::xr::Grabbable* grab = m_LastObjectStoredGrabbable.Get();
    if (grab && grab->isGrabbed()) {
        // Refilled on every step in hand, so the countdown starts at release; with a delay of 0
        // the object is stored on the first step after it.
        if (m_CallBackDelay > 0) m_CurrentCallBackDelay = m_CallBackDelay;
    } else if (m_CurrentCallBackDelay <= 0) {
        StoreObject(last);
    } else {
        m_CurrentCallBackDelay -= Time::deltaTime();
    }
}

}  // namespace Weapons
