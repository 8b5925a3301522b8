// One wave of a level: a grid per taking-part spawner, the souls its enemies carry, its lane
// width and the multipliers applied to the enemy kinds' base statistics.
#pragma once

#include <string>

#include "Weapons/BonusType.h"
#include "platform/data/OrderedMap.h"
#include "platform/data/TypeInfo.h"
#include "waves/SpawnerSubWave.h"

// Spawner identifier -> that spawner's grid, in authored order (the order routines start in).
using SpawnerWaveInfoDic = platform::OrderedMap<std::string, SpawnerSubWave>;
// Bonus kind -> how many enemies of the wave carry a soul of it, in authored order.
using SoulsAmountDic = platform::OrderedMap<BonusType, int>;

struct WaveObject {
    static void Reflect(platform::Registrar<WaveObject>& r);
    static constexpr int kDefaultWaveWidth = 9;
    static constexpr float kDefaultDelayBetweenSpawn = 1.0f;

    // Seconds after a row whose own delay is 0.
    float m_DelayBetweenSpawn = kDefaultDelayBetweenSpawn;
    SpawnerWaveInfoDic m_Spawners;
    SoulsAmountDic m_SoulsInWave;
    // Lanes across a spawn segment: cell i spawns at i / m_WaveWidth.
    int m_WaveWidth = kDefaultWaveWidth;
    float m_EnemyHPMultiplier = 1;
    float m_EnemySpeedMultilpier = 1;
    float m_EnemyMoneyMultiplier = 1;
    // Authoring aid: the director repeats the wave's spawning until released.
    bool m_DebugLooping = false;

    // The width lane percents divide by; a width of 0 or less (only possible in a record built
    // in code, loading repairs it) counts as the default.
    int LaneWidth() const { return m_WaveWidth > 0 ? m_WaveWidth : kDefaultWaveWidth; }
};
