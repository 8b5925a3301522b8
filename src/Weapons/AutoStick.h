// AutoStick: sticks its object to a configured target before its first frame.
#pragma once

#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace platform {
class Transform;
}

namespace Weapons {

class AutoStick : public platform::Component {
  public:
    static void Reflect(platform::Registrar<AutoStick>& r);
    platform::Ref<platform::Transform> target;

    void Start() override;
};

}  // namespace Weapons
