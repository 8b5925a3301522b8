// LootButton: the machine's big button. A hand (a collider tagged "Hands") hitting its trigger
// presses the machine; the button sinks and comes back, and takes no press until it is back.
#pragma once

#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace platform {
class Collider;
}

class LootMachine;

class LootButton : public platform::Component {
  public:
    static void Reflect(platform::Registrar<LootButton>& r);
    static constexpr const char* kHandsTag = "Hands";

    platform::Ref<LootMachine> m_Machine;
    platform::Ref<platform::Collider> _Trigger;

    void Awake() override;
    void OnTriggerEnter(platform::Collider& other) override;
};
