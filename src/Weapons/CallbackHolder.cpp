#include "Weapons/CallbackHolder.h"

#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"

namespace Weapons {

void CallbackHolder::Reflect(platform::Registrar<CallbackHolder>& r) {
    GATEHOLD_FIELDS(r, m_ObjectStored, HideAtStartUp);
    r.Method("ActivateObject", &CallbackHolder::ActivateObject);
}

void CallbackHolder::StoreAndHideObject(bool) {
    if (platform::GameObject* held = m_ObjectStored.Get()) held->SetActive(false);
}

void CallbackHolder::ActivateObject() {
    HideAtStartUp = false;
    if (platform::GameObject* held = m_ObjectStored.Get()) held->SetActive(true);
}

}  // namespace Weapons
