// HidePlayerObjects: on the player rig, a list of objects shown or hidden together (what a level
// start keeps out of view until the player has landed). With HideObjectsAtStart the list is
// hidden before the component's first frame.
#pragma once

#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace platform {
class GameObject;
}

class HidePlayerObjects : public platform::Component {
  public:
    static void Reflect(platform::Registrar<HidePlayerObjects>& r);
    std::vector<platform::Ref<platform::GameObject>> objects;
    bool HideObjectsAtStart = true;

    void Start() override;
    void SetObjects(bool active);
};
