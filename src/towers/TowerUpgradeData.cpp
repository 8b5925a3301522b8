#include "towers/TowerUpgradeData.h"

#include "platform/data/Reflect.h"

GATEHOLD_REFLECT(TowerUpgrade) {
    r.Field("label", &TowerUpgrade::label);
    r.Field("timeBetweenEffect", &TowerUpgrade::timeBetweenEffect);
    r.Field("effectRange", &TowerUpgrade::effectRange);
    r.Field("effectPower", &TowerUpgrade::effectPower);
    r.Field("effectDuration", &TowerUpgrade::effectDuration);
    r.Field("effectDamage", &TowerUpgrade::effectDamage);
    r.Field("cost", &TowerUpgrade::cost);
    r.Field("effectFX", &TowerUpgrade::effectFX);
    r.Field("ReloadBarPivotOffset", &TowerUpgrade::ReloadBarPivotOffset);
}

GATEHOLD_REFLECT(TowerUpgradeData) {
    r.Field("m_DisplayIcon", &TowerUpgradeData::m_DisplayIcon);
    r.Field("m_TowerUIColor", &TowerUpgradeData::m_TowerUIColor);
    r.Field("m_TowerUpgrades", &TowerUpgradeData::m_TowerUpgrades);
    r.Validate(
        [](TowerUpgradeData& data, const platform::DataNode& node, platform::LoadContext& ctx) {
            const platform::DataNode levels = node.Member("m_TowerUpgrades");
            if (data.m_TowerUpgrades.empty())
                ctx.Tolerated(levels.IsMissing() ? node : levels,
                              "no levels: a tower of this kind never fires");
        });
}
