#include "waves/SoulSpawnManager.h"

#include "core/ExtensionMethods.h"

void SoulSpawnManager::Scramble(int _totalEnemies) {
    if (_totalEnemies > static_cast<int>(m_Bonuses.size()))
        m_Bonuses.resize(static_cast<size_t>(_totalEnemies), BonusType::none);
    ExtensionMethods::Shuffle(m_Bonuses);
}

BonusType SoulSpawnManager::TryGetType() {
    // A pass draws one entry per enemy and the bag holds at least that many, so an empty bag
    // means inconsistent data; the enemy then simply carries no soul.
    if (m_Bonuses.empty()) return BonusType::none;
    const BonusType type = m_Bonuses.front();
    m_Bonuses.erase(m_Bonuses.begin());
    return type;
}
