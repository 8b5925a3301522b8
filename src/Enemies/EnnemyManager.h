// EnnemyManager: where enemies enter the level, and where the rest of the game finds the enemies
// that are alive. Spawners register by identifier; each spawn takes a copy from its pool, places
// it across the spawner's segment and hands it to the enemy model.
//
// ActiveEnemies is in spawn order. Readers that can cause deaths must walk a copy: a death
// removes its entry at once.
#pragma once

#include <string>
#include <vector>

#include "Enemies/Base_Enemy.h"
#include "core/Singleton.h"
#include "platform/audio/SoundEffect.h"
#include "platform/data/OrderedMap.h"
#include "waves/EnemySpawningValues.h"

class EnemySpawner;

class EnnemyManager : public Singleton<EnnemyManager> {
  public:
    static void Reflect(platform::Registrar<EnnemyManager>& r);
    EnnemyManager() { ActiveEnemies.reserve(256); }

    platform::OrderedMap<std::string, platform::Ref<EnemySpawner>> ActiveSpawners;
    std::vector<platform::Ref<Enemies::Base_Enemy>> ActiveEnemies;
    platform::SoundEffect m_OnSpawnSound;
    bool _hasSpawnedEnemyThisFrame = false;

    void LateUpdate() override { _hasSpawnedEnemyThisFrame = false; }

    // The first spawner keeps its name; a duplicate is ignored.
    void GetAddedToList(const std::string& id, EnemySpawner* spawner);
    void AddEnemyToList(Enemies::Base_Enemy* enemy);
    void RemoveEnemyFromList(Enemies::Base_Enemy* enemy);
    float CurrentEnemyAmount() const { return static_cast<float>(ActiveEnemies.size()); }

    // Spawns one enemy; returns the copy, or nothing when none could be spawned.
    platform::GameObject* SpawnEnemy(const EnemySpawningValues& values, const std::string& spawner,
                                     int waveID);
};
