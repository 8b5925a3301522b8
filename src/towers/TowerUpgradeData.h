// TowerUpgradeData: the levels of one tower kind, a shared data record. Level 0's cost is the
// price of the evolution to the kind; level k's the price of the upgrade from k - 1 to k.
#pragma once

#include <string>
#include <vector>

#include "core/PooledObject.h"
#include "platform/data/TypeInfo.h"
#include "platform/math/Math.h"

struct TowerUpgrade {
    static void Reflect(platform::Registrar<TowerUpgrade>& r);
    std::string label;
    // Seconds between two shots; for the slowing kind, rounded, the number of enemies held.
    float timeBetweenEffect = 1;
    float effectRange = 0;  // metres on the ground plane
    // Explosion radius of the explosive kind; slow strength (speed divisor) of the slowing kind.
    float effectPower = 0;
    // Slow duration of the slowing kind; for the multi-hit kind, rounded, the enemies held.
    float effectDuration = 0;
    float effectDamage = 0;
    int cost = 0;
    PooledObject effectFX;
    float ReloadBarPivotOffset = 0;
};

struct TowerUpgradeData {
    static void Reflect(platform::Registrar<TowerUpgradeData>& r);
    std::string m_DisplayIcon;
    platform::Color m_TowerUIColor = platform::Color::White();
    std::vector<TowerUpgrade> m_TowerUpgrades;

    int LevelCount() const { return static_cast<int>(m_TowerUpgrades.size()); }
    // nullptr out of range.
    const TowerUpgrade* Level(int level) const {
        return level >= 0 && level < LevelCount() ? &m_TowerUpgrades[static_cast<size_t>(level)]
                                                  : nullptr;
    }
};
