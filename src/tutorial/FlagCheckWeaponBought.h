// FlagCheckWeaponBought: passes once the swap point's weapon has been bought. No swap point: it
// passes, with a warning.
#pragma once

#include "platform/object/Object.h"
#include "tutorial/FlagCheck.h"

namespace Weapons {
class WeaponSwapPoint;
}

class FlagCheckWeaponBought : public FlagCheck {
  public:
    static void Reflect(platform::Registrar<FlagCheckWeaponBought>& r);

    platform::Ref<Weapons::WeaponSwapPoint> m_SwapPoint;

    bool PerformCheck() override;
};
