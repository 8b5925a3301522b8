// IPassTrough: targets a projectile flies through (souls, soul poppers, training targets).
#pragma once

#include "platform/physics/Physics.h"

namespace platform {
class GameObject;
}

namespace Weapons {

class Projectile;

class IPassTrough {
  public:
    virtual ~IPassTrough() = default;
    // _launcher is the weapon that launched the flight (the bow for arrows) and may be null;
    // _projectile is the projectile passing through.
    virtual void OnPassTrough(platform::GameObject* _launcher, const platform::RaycastHit& _hit,
                              Projectile* _projectile) = 0;
};

}  // namespace Weapons
