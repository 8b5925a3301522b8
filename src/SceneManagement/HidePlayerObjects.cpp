#include "SceneManagement/HidePlayerObjects.h"

#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"

GATEHOLD_REFLECT(HidePlayerObjects) {
    r.Field("objects", &HidePlayerObjects::objects);
    r.Field("HideObjectsAtStart", &HidePlayerObjects::HideObjectsAtStart);
    r.Method("SetObjects", &HidePlayerObjects::SetObjects);
}

void HidePlayerObjects::Start() {
    if (HideObjectsAtStart) SetObjects(false);
}

void HidePlayerObjects::SetObjects(bool active) {
    for (const auto& ref : objects)
        if (platform::GameObject* go = ref.Get()) go->SetActive(active);
}
