// BaseWeapon: the gun's link to the hand that holds it. Every frame, while the gun is held, it
// reads that hand's index trigger through the hand's input driver (not while the hand's stick
// is deflected: the stick belongs to the pointing and the radial menu) and runs the shooter's
// frame step; once it is let go the shooter's trigger state is reset. The shooter learns which
// controller to vibrate.
#pragma once

#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace platform::xr {
class Grabbable;
}

namespace Weapons {

class BaseShooter;

class BaseWeapon : public platform::Component {
  public:
    static void Reflect(platform::Registrar<BaseWeapon>& r);
    platform::Ref<BaseShooter> m_Shooter;
    platform::Ref<platform::xr::Grabbable> m_Grabbable;

    void Awake() override;
    void Update() override;
};

}  // namespace Weapons
