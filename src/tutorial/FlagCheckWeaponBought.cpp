/*
 * Reads the bought mark of one weapon swap point.
 */
#include "tutorial/FlagCheckWeaponBought.h"

#include "Weapons/WeaponSwapPoint.h"
#include "platform/data/Reflect.h"

void FlagCheckWeaponBought::Reflect(platform::Registrar<FlagCheckWeaponBought>& r) {
    r.Base<FlagCheck>();
    GATEHOLD_FIELDS(r, m_SwapPoint);
}

bool FlagCheckWeaponBought::PerformCheck() {
    Weapons::WeaponSwapPoint* point = m_SwapPoint.Get();
    if (!point) return PassMissing("swap point");
    // Read from the point each time; no copy is kept here.
    return point->m_Bought;
}
