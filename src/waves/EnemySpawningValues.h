// The spawn record of one enemy, handed by the wave director to the enemy manager.
#pragma once

#include "Weapons/BonusType.h"
#include "core/PooledObject.h"
#include "platform/data/TypeInfo.h"

struct EnemySpawningValues {
    static void Reflect(platform::Registrar<EnemySpawningValues>& r);
    PooledObject m_Object;  // pool of the enemy kind
    float m_Health = 0;
    float m_Speed = 0;         // navigation speed
    int m_Money = 0;           // paid at its death; 0 pays its health
    float m_SpawnPercent = 0;  // position across the spawn segment, 0-1
    BonusType m_BonusType = BonusType::none;
};
