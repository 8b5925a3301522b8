// The projectile table of a weapon: which arrow kinds it can load, as one shared data record.
// Entry kPlainArrow is the plain arrow (unlimited); the others are special arrows. The bow, the
// guns, the stored-arrow arrays (ArrowStorage) and the cooldowns all index kinds the same way,
// so every table of a level must list the same kinds in the same order.
#pragma once

#include <string>
#include <vector>

#include "Weapons/BonusType.h"
#include "core/PooledObject.h"
#include "interaction/MenuInfo.h"
#include "platform/audio/SoundEffect.h"
#include "platform/data/TypeInfo.h"

namespace Weapons {

struct ProjectileInfo {
    static void Reflect(platform::Registrar<ProjectileInfo>& r);
    PooledObject m_Proj;   // pool of this kind
    float m_Cooldown = 0;  // seconds; scales the menu's recharge fill
    int m_MaxAmount = 0;   // stored arrows of this kind; 0: unlimited, not counted
    platform::SoundEffect m_SoundOnEquip;
    MenuInfo m_Info;  // menu entry; its colour also tints the arrow's trail
    BonusType m_BonusType = BonusType::none;
};

struct SpecialWeaponProjectiles {
    static void Reflect(platform::Registrar<SpecialWeaponProjectiles>& r);
    static constexpr int kPlainArrow = 3;

    std::vector<ProjectileInfo> m_ProjectilesInfo;

    int Count() const { return static_cast<int>(m_ProjectilesInfo.size()); }
    // nullptr out of range.
    const ProjectileInfo* At(int index) const;
    // The first entry that a soul bonus loads; -1 when none.
    int IndexOf(BonusType bonus) const;
    // Both tables list the same kinds (pool and bonus) in the same order. On a mismatch `why`
    // names the first differing index.
    bool SameKindsAs(const SpecialWeaponProjectiles& other, std::string& why) const;
};

}  // namespace Weapons
