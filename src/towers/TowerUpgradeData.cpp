/*
 * Tells the data system which fields a tower level and a kind's level list carry, and checks each
 * loaded list.
 */
#include "towers/TowerUpgradeData.h"

#include "platform/data/Reflect.h"

void TowerUpgrade::Reflect(platform::Registrar<TowerUpgrade>& r) {
    GATEHOLD_FIELDS(r, label, timeBetweenEffect, effectRange, effectPower, effectDuration,
                    effectDamage, cost, effectFX, ReloadBarPivotOffset);
}

void TowerUpgradeData::Reflect(platform::Registrar<TowerUpgradeData>& r) {
    GATEHOLD_FIELDS(r, m_DisplayIcon, m_TowerUIColor, m_TowerUpgrades);
    r.Validate(
        [](TowerUpgradeData& data, const platform::DataNode& node, platform::LoadContext& ctx) {
            // The report points at the list when the data has one, otherwise at the whole record;
            // either way the record keeps its empty list.
            const platform::DataNode levels = node.Member("m_TowerUpgrades");
            if (data.m_TowerUpgrades.empty())
                ctx.Tolerated(levels.IsMissing() ? node : levels,
                              "no levels: a tower of this kind never fires");
        });
}
