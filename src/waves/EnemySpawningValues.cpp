/*
 * Registers the spawn record's fields for reflection, the soul type included.
 */
#include "waves/EnemySpawningValues.h"

#include "platform/data/Reflect.h"

void EnemySpawningValues::Reflect(platform::Registrar<EnemySpawningValues>& r) {
    GATEHOLD_FIELDS(r, m_Object, m_Health, m_Speed, m_Money, m_SpawnPercent, m_BonusType);
}
