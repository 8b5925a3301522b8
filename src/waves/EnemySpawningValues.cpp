#include "waves/EnemySpawningValues.h"

#include "platform/data/Reflect.h"

GATEHOLD_REFLECT(EnemySpawningValues) {
    r.Field("m_Object", &EnemySpawningValues::m_Object);
    r.Field("m_Health", &EnemySpawningValues::m_Health);
    r.Field("m_Speed", &EnemySpawningValues::m_Speed);
    r.Field("m_Money", &EnemySpawningValues::m_Money);
    r.Field("m_SpawnPercent", &EnemySpawningValues::m_SpawnPercent);
    r.Field("m_BonusType", &EnemySpawningValues::m_BonusType);
}
