/*
 * Turns the two configured ends of an upgrade path into a full table and steps the bow along it.
 * Start runs InterpolateUpgrades after the base bow has started, and from then on an entry's index
 * in m_Upgrades equals its level. Getcost, GetUpgradeInfos and OnUpgrade rely on that equality, so
 * they need Start to have run. OnUpgrade moves m_CurrentLevel and copies the new level's power
 * into m_ratio.
 */
#include "Weapons/Bow_Upgradable.h"

#include "platform/data/Reflect.h"
#include "platform/math/Math.h"

namespace math = platform::math;

void Weapons::BowUpgrades::Reflect(platform::Registrar<Weapons::BowUpgrades>& r) {
    GATEHOLD_FIELDS(r, level, powerMultiplicator, cost);
}

void Weapons::Bow_Upgradable::Reflect(platform::Registrar<Weapons::Bow_Upgradable>& r) {
    r.Base<Weapons::Bow>();
    GATEHOLD_FIELDS(r, m_CurrentLevel, m_Upgrades);
    r.Method("OnUpgrade", &Weapons::Bow_Upgradable::OnUpgrade);
    r.Validate([](Weapons::Bow_Upgradable& bow, const platform::DataNode& node,
                  platform::LoadContext& ctx) {
        if (bow.m_Upgrades.empty()) return;
        const auto& first = bow.m_Upgrades.front();
        const auto& last = bow.m_Upgrades.back();
        if (first.level < 0 || last.level < first.level)
            ctx.Tolerated(node.Member("m_Upgrades"),
                          "levels must run from the first entry's up to the last entry's");
    });
}

namespace Weapons {

void Bow_Upgradable::Start() {
    Bow::Start();
    InterpolateUpgrades();
}

void Bow_Upgradable::InterpolateUpgrades() {
    if (m_Upgrades.empty()) return;
    const BowUpgrades first = m_Upgrades.front();
    const BowUpgrades last = m_Upgrades.back();
    if (last.level < 0) {
        m_Upgrades.clear();
        return;
    }
    // Sized so that level k sits at index k; a slot below first.level keeps cost 0 and power 0.
    std::vector<BowUpgrades> levels(static_cast<size_t>(last.level) + 1);
    for (int k = std::max(first.level, 0); k <= last.level; ++k) {
        // A single level (last.level 0) is the last entry itself.
        const float t = last.level == 0
                            ? 1.0f
                            : (1.0f / static_cast<float>(last.level)) * static_cast<float>(k);
        BowUpgrades& u = levels[static_cast<size_t>(k)];
        u.level = k;
        const int cost = math::RoundToInt(
            math::Lerp(static_cast<float>(first.cost), static_cast<float>(last.cost), t));
        // Costs end up as multiples of ten: from cost 100 at level 0 to 300 at level 3, level 1
        // gives 167, then 17 tens, so 170.
        u.cost = math::RoundToInt(static_cast<float>(cost) / 10.0f) * 10;
        u.powerMultiplicator = math::Lerp(first.powerMultiplicator, last.powerMultiplicator, t);
    }
    m_Upgrades = std::move(levels);
}

int Bow_Upgradable::Getcost() {
    // Level -1 wraps to index 0 here, so a bow below level 0 is quoted that level's cost; anything
    // under -1 gets 0.
    const size_t next = static_cast<size_t>(m_CurrentLevel) + 1;
    if (m_CurrentLevel < -1 || next >= m_Upgrades.size()) return 0;
    return m_Upgrades[next].cost;
}

std::string Bow_Upgradable::GetUpgradeInfos() {
    const size_t next = static_cast<size_t>(m_CurrentLevel) + 1;
    if (m_CurrentLevel < 0 || next >= m_Upgrades.size()) return "Level MAX !";
    const BowUpgrades& cur = m_Upgrades[static_cast<size_t>(m_CurrentLevel)];
    const BowUpgrades& nxt = m_Upgrades[next];
    // From power 1.0 to 1.25 this gives 100 / 1.0 * 1.25 - 100, shown as 25%.
    const int more =
        math::RoundToInt(100.0f / cur.powerMultiplicator * nxt.powerMultiplicator - 100.0f);
    return "Next Upgrade : level " + std::to_string(nxt.level) + " with " + std::to_string(more) +
           "% more damage and speed !";
}

void Bow_Upgradable::OnUpgrade() {
    // The last entry's level is the ceiling; at it, or with no table, level and ratio both stay as
    // they are.
    if (m_Upgrades.empty() || m_CurrentLevel >= m_Upgrades.back().level) return;
    ++m_CurrentLevel;
    if (m_CurrentLevel >= 0 && static_cast<size_t>(m_CurrentLevel) < m_Upgrades.size())
        m_ratio = m_Upgrades[static_cast<size_t>(m_CurrentLevel)].powerMultiplicator;
}

}  // namespace Weapons
