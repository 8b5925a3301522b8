// Recharge time per projectile-table entry: seconds needed to gain one stored arrow of that kind.
// Indexed like the projectile table (SpecialWeaponProjectiles).
#pragma once

#include <cstddef>
#include <vector>

#include "platform/data/TypeInfo.h"

namespace Weapons {

struct ArrowsCooldownConfig {
    static void Reflect(platform::Registrar<ArrowsCooldownConfig>& r);
    std::vector<float> m_CooldownValues;

    // 0 for an index the record lacks.
    float ValueAt(int index) const {
        return index >= 0 && index < static_cast<int>(m_CooldownValues.size())
                   ? m_CooldownValues[static_cast<std::size_t>(index)]
                   : 0.0f;
    }
};

}  // namespace Weapons
