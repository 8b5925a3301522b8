// A level's waves as authored data: the enemy kinds the level may use with their base statistics,
// and the waves in play order. The wave director turns them into spawn records through the
// queries below, row by row.
//
// The queries check their indices: a wave, spawner or row that does not exist answers an empty
// row and the wave's own delay, and a cell naming an unknown enemy kind is skipped, each with an
// error in the log. So a spawning routine fed bad data still runs to its end and counts itself
// out. Loading reports the same faults with their JSON pointers (and repairs what it can), so
// `gatehold check` lists them before anything runs.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "core/PooledObject.h"
#include "platform/data/TypeInfo.h"
#include "waves/EnemySpawningValues.h"
#include "waves/SoulSpawnManager.h"
#include "waves/WaveObject.h"

// Base statistics of one enemy kind.
struct EnemyLevelValues {
    static void Reflect(platform::Registrar<EnemyLevelValues>& r);
    float Health = 10;
    float Speed = 1;      // navigation speed, metres per second
    int MoneyAmount = 0;  // paid at death; 0 pays the enemy's health
};

struct WaveDefinitionNXT {
    static void Reflect(platform::Registrar<WaveDefinitionNXT>& r);
    // The kinds of a new definition, at their kind index.
    struct DefaultKind {
        const char* poolID;
        const char* name;           // shown by authoring tools
        const char* killStatistic;  // the kind's template's EnemyID followed by "Killed"
    };
    static constexpr std::array<DefaultKind, 5> kDefaultKinds{{
        {"Enemy_Small", "Snicker", "SnickerKilled"},
        {"Enemy_CBT2", "Blobshead", "BlobsheadKilled"},
        {"Enemy_CH_Brawler01", "Brawler", "BrawlerKilled"},
        {"Enemy_DeathDrop", "DeathDrop", "DeathdropKilled"},
        {"Enemy_Flying", "Flying Boi", "FlyingKilled"},
    }};

    // Wave i is index i.
    std::vector<WaveObject> m_Waves;
    // Kind k spawns from pool m_AvailableEnemies[k] with base statistics m_EnemiesStats[k].
    std::vector<PooledObject> m_AvailableEnemies;
    std::vector<EnemyLevelValues> m_EnemiesStats;

    // No waves; the five default kinds with health 10, speed 1 and money 0.
    WaveDefinitionNXT();

    // Kinds that can spawn: those with both a pool and base statistics.
    int KindCount() const;

    // The enemies of one row in lane order, written into `buffer` (which only grows, so a
    // director that keeps one buffer allocates nothing once it has seen its widest row). The
    // span is valid until `buffer` is next changed. Each record draws its soul from `_manager`.
    std::span<const EnemySpawningValues> GetSpawnValueFor(
        int _wave, const std::string& _spawner, int _row, SoulSpawnManager& _manager,
        std::vector<EnemySpawningValues>& buffer) const;
    // The same as a new array, for tools and tests.
    std::vector<EnemySpawningValues> GetSpawnValueFor(int _wave, const std::string& _spawner,
                                                      int _row, SoulSpawnManager& _manager) const;
    // Seconds to wait after a row: its own delay, or the wave's when that is 0.
    float GetDelayAfterRow(int _wave, const std::string& _spawner, int _row) const;
    // A new, shuffled bag for one pass through the wave.
    SoulSpawnManager GetSoulManager(int _wave) const;
    // Cells of the wave that spawn an enemy, over all rows of all spawners.
    int GetTotalEnemiesInWave(int _wave) const;

  private:
    const WaveObject* WaveAt(int wave) const;                    // logs when missing
    const SpawnerSubWave* GridAt(int wave, const WaveObject& w,  // logs when missing
                                 const std::string& spawner) const;
    bool IsKind(int kind) const { return kind >= 0 && kind < KindCount(); }
};
