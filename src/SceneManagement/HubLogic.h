// HubLogic: loads the drop-pod scene "POD_01" beside the hub when created (a synchronous load by
// name). The pod scene belongs to the hub: the scene switcher unloads it with the hub.
#pragma once

#include "platform/object/Component.h"

class HubLogic : public platform::Component {
  public:
    static void Reflect(platform::Registrar<HubLogic>& r);
    static constexpr const char* kPodScene = "POD_01";

    void Awake() override;
};
