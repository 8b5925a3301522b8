// InHolsterGrabZone: colliders of a holdable object that are there only while it sits in a holder
// (a larger grip zone to take it out by). The holder switches them.
#pragma once

#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace platform {
class Collider;
}

namespace Weapons {

class InHolsterGrabZone : public platform::Component {
  public:
    static void Reflect(platform::Registrar<InHolsterGrabZone>& r);
    void Awake() override;
    void SetHeldByHolster(bool _held);

  private:
    void FindColliders();

    std::vector<platform::Ref<platform::Collider>> m_Colliders;
    bool m_Found = false;
};

}  // namespace Weapons
