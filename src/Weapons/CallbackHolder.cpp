#include "Weapons/CallbackHolder.h"

#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"

namespace Weapons {

GATEHOLD_REFLECT_NAMED(Weapons::CallbackHolder, CallbackHolder) {
    r.Field("m_ObjectStored", &CallbackHolder::m_ObjectStored);
    r.Field("HideAtStartUp", &CallbackHolder::HideAtStartUp);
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
