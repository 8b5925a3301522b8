#include "Enemies/EnnemyManager.h"

#include <algorithm>

#include "Enemies/EnemySpawner.h"
#include "Enemies/Pathfinder.h"
#include "platform/data/Reflect.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/object/GameObject.h"
#include "platform/runtime/Log.h"

void EnnemyManager::Reflect(platform::Registrar<EnnemyManager>& r) {
    GATEHOLD_FIELDS(r, m_OnSpawnSound);
}

void EnemySpawner::Reflect(platform::Registrar<EnemySpawner>& r) {
    GATEHOLD_FIELDS(r, SpawnerIdentifier, _spawnSegment);
}

void EnemySpawner::Init() {
    Manager = EnnemyManager::Instance();
    if (Manager) Manager->GetAddedToList(SpawnerIdentifier, this);
}

void EnnemyManager::GetAddedToList(const std::string& id, EnemySpawner* spawner) {
    ActiveSpawners.Add(id, platform::Ref<EnemySpawner>(spawner));
}

void EnnemyManager::AddEnemyToList(Enemies::Base_Enemy* enemy) {
    ActiveEnemies.emplace_back(enemy);
}

void EnnemyManager::RemoveEnemyFromList(Enemies::Base_Enemy* enemy) {
    auto it = std::find_if(ActiveEnemies.begin(), ActiveEnemies.end(),
                           [&](const platform::Ref<Enemies::Base_Enemy>& e) { return e == enemy; });
    if (it != ActiveEnemies.end()) ActiveEnemies.erase(it);
}

platform::GameObject* EnnemyManager::SpawnEnemy(const EnemySpawningValues& values,
                                                const std::string& spawner, int waveID) {
    // 1. The spawner must be known.
    const platform::Ref<EnemySpawner>* found = ActiveSpawners.Find(spawner);
    if (!found || !*found) {
        Debug::LogError("Trying to spawn enemy on non defined spawner : " + spawner);
        return nullptr;
    }
    // 2. Its segment, and a copy from the pool.
    EnemySpawner* sp = found->Get();
    Segment* segment = sp->_spawnSegment.Get();
    if (!segment) return nullptr;
    platform::GameObject* enemy = values.m_Object.Get();
    if (!enemy) return nullptr;
    // 3. The point across the spawn segment.
    const auto [point, percent] = segment->getPositionAtPercent(values.m_SpawnPercent);
    // 4. Move it there, agent included, so the agent never walks from where the copy was left.
    enemy->transform()->SetPosition(point);
    if (auto* agent = enemy->GetComponent<platform::NavMeshAgent>()) agent->Warp(point);
    // 5. Face along the segment.
    enemy->transform()->SetRotation(platform::math::LookRotation(
        segment->transform()->forward(), platform::math::Up, enemy->transform()->rotation()));
    // 6. Keep the lane across the network.
    if (auto* pathfinder = enemy->GetComponent<Pathfinder>()) {
        pathfinder->m_PathfindMode = PathfindingMode::Straight;
        pathfinder->m_currentPercent = percent;
    }
    // 7. One spawn sound per frame, however many enemies a row brings.
    if (!_hasSpawnedEnemyThisFrame) m_OnSpawnSound.Play();
    // 8. The enemy model takes over.
    if (auto* model = enemy->GetComponent<Enemies::Base_Enemy>()) {
        model->ManagedOnSpawn(values, sp, waveID);
        GameEvents::EnemySpawned({enemy->GetInstanceID(), model->EnemyID, spawner});
    }
    // 9.
    _hasSpawnedEnemyThisFrame = true;
    return enemy;
}
