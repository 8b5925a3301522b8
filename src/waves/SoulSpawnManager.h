// The bag of souls for one pass through a wave: one entry per enemy of the pass, `none` for an
// enemy without a soul, drawn in the order the enemies are made.
#pragma once

#include <vector>

#include "Weapons/BonusType.h"

class SoulSpawnManager {
  public:
    std::vector<BonusType> m_Bonuses;

    // Pads the bag with `none` up to `_totalEnemies` entries (a bag already that full keeps what
    // it has), then shuffles it with the global generator.
    void Scramble(int _totalEnemies);
    // Removes and answers the first entry; `none` once the bag is empty.
    BonusType TryGetType();
};
