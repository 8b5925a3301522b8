// IChangeAmmo: a weapon that loads special ammunition granted by a soul.
#pragma once

#include "Weapons/BonusType.h"

namespace Weapons {

class IChangeAmmo {
  public:
    virtual ~IChangeAmmo() = default;
    virtual void OnChangeAmmo(BonusType _bonus) = 0;
};

}  // namespace Weapons
