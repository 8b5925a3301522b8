// TowersMenuInfo: the evolutions a build point offers, a shared data record: for each evolution
// index (Slow, Phasique, Sniper, Canon) its menu entry, the tower template to create and the
// kind's levels, plus the entry of an empty build point. The three lists are the same length
// (four) in evolution-index order.
#pragma once

#include <vector>

#include "interaction/MenuInfo.h"
#include "platform/data/RecordRef.h"
#include "platform/data/Template.h"
#include "platform/data/TypeInfo.h"
#include "towers/TowerUpgradeData.h"

struct TowersMenuInfo {
    static void Reflect(platform::Registrar<TowersMenuInfo>& r);
    static constexpr int kEvolutions = 4;

    std::vector<MenuInfo> m_towersInfo;
    std::vector<platform::Template> m_TowerTemplates;
    std::vector<platform::RecordRef<TowerUpgradeData>> m_TowersData;
    MenuInfo m_TowerCreationInfo;

    // The three lists hold kEvolutions entries each.
    bool IsComplete() const {
        return m_towersInfo.size() == kEvolutions && m_TowerTemplates.size() == kEvolutions &&
               m_TowersData.size() == kEvolutions;
    }
};
