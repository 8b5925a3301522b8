/*
 * Switches a list of objects on or off together, passing over empty references; Start uses the
 * same registered method that can later show them again.
 */
#include "SceneManagement/HidePlayerObjects.h"

#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"

void HidePlayerObjects::Reflect(platform::Registrar<HidePlayerObjects>& r) {
    GATEHOLD_FIELDS(r, objects, HideObjectsAtStart);
    r.Method("SetObjects", &HidePlayerObjects::SetObjects);
}

void HidePlayerObjects::Start() {
    if (HideObjectsAtStart) SetObjects(false);
}

void HidePlayerObjects::SetObjects(bool active) {
    for (const auto& ref : objects)
        if (platform::GameObject* go = ref.Get()) go->SetActive(active);
}
