/*
 * Shows one barrel model from a list and hides the others.
 */
#include "Weapons/WeaponCanonSwapper.h"

#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"

namespace Weapons {

void WeaponCanonSwapper::Reflect(platform::Registrar<WeaponCanonSwapper>& r) {
    GATEHOLD_FIELDS(r, m_CanonsMeshes);
    r.Method("SwapCanon", &Weapons::WeaponCanonSwapper::SwapCanon);
}

void WeaponCanonSwapper::SwapCanon(int canonID) {
    // An ID that matches no index, such as -1, hides all the listed models.
    for (size_t k = 0; k < m_CanonsMeshes.size(); ++k)
        if (platform::GameObject* canon = m_CanonsMeshes[k].Get())
            canon->SetActive(static_cast<int>(k) == canonID);
}

}  // namespace Weapons
