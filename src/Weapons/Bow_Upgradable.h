// Bow_Upgradable: a bow whose strength ratio rises with upgrade levels. Data gives the first and
// the last level; the levels in between are interpolated before the first frame.
#pragma once

#include <string>
#include <vector>

#include "Weapons/Bow.h"
#include "Weapons/IUpgradable.h"
#include "platform/data/TypeInfo.h"

namespace Weapons {

struct BowUpgrades {
    static void Reflect(platform::Registrar<BowUpgrades>& r);
    int level = 0;
    float powerMultiplicator = 0;  // the bow's strength ratio at that level
    int cost = 0;                  // money to reach that level
};

class Bow_Upgradable : public Bow, public IUpgradable {
  public:
    static void Reflect(platform::Registrar<Bow_Upgradable>& r);
    int m_CurrentLevel = 0;
    std::vector<BowUpgrades> m_Upgrades;

    void Start() override;

    // Replaces m_Upgrades by levels 0..last.level, interpolating from the first to the last
    // configured entry; levels below the first stay empty.
    void InterpolateUpgrades();

    int GetcurrentLevel() override { return m_CurrentLevel; }
    // The next level's cost; 0 at the last level.
    int Getcost() override;
    std::string GetUpgradeInfos() override;
    // Raises the level by one (no money is taken here) and the bow's ratio with it.
    void OnUpgrade() override;
};

}  // namespace Weapons
