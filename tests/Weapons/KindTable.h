// The small projectile table the bow and gun tests share: three special kinds (sniper,
// explosive, multi; two shots each, a 10 s cooldown, red, an "Equip" sound) and the plain kind
// last, on pools named by the caller.
#pragma once

#include <memory>

#include "Weapons/SpecialWeaponProjectiles.h"
#include "core/PooledObject.h"

namespace gatehold::test {

inline std::shared_ptr<Weapons::SpecialWeaponProjectiles> KindTable(const char* sniper,
                                                                    const char* explosive,
                                                                    const char* multi,
                                                                    const char* plain) {
    auto table = std::make_shared<Weapons::SpecialWeaponProjectiles>();
    const std::pair<const char*, BonusType> kinds[] = {{sniper, BonusType::sniperArrow},
                                                       {explosive, BonusType::explosiveArrow},
                                                       {multi, BonusType::multiArrow},
                                                       {plain, BonusType::none}};
    for (const auto& [pool, bonus] : kinds) {
        Weapons::ProjectileInfo info;
        info.m_Proj = PooledObject(pool);
        info.m_BonusType = bonus;
        info.m_MaxAmount = bonus == BonusType::none ? 0 : 2;
        info.m_Cooldown = 10;
        info.m_SoundOnEquip = platform::SoundEffect("Equip");
        info.m_Info.m_Color =
            bonus == BonusType::none ? platform::Color::White() : platform::Color::Red();
        table->m_ProjectilesInfo.push_back(info);
    }
    return table;
}

}  // namespace gatehold::test
