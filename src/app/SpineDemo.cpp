/*
 * Sends rows of enemies into the arena at a fixed interval and clears away those that reach the
 * end of their path. Start launches the Run coroutine, which spawns through the enemy manager and
 * adds each copy to m_Walking. Update goes through that list every frame, dropping enemies that
 * are gone and finishing those that have arrived. The list holds Refs and not raw pointers,
 * because an enemy may vanish between frames.
 */
#include "app/SpineDemo.h"

#include <algorithm>

#include "Enemies/Base_Enemy.h"
#include "Enemies/EnemySpawner.h"
#include "Enemies/EnnemyManager.h"
#include "Enemies/Pathfinder.h"
#include "core/DynamicPooledObject.h"
#include "platform/data/Reflect.h"
#include "platform/nav/NavMeshAgent.h"

void SpineDemo::Reflect(platform::Registrar<SpineDemo>& r) {
    GATEHOLD_FIELDS(r, m_Spawners, m_Enemies, m_Health, m_RowSize, m_Interval, m_Speed,
                    m_StartDelay, m_ArrivalDistance);
}

void SpineDemo::Start() {
    // Room for 64 walkers up front saves early reallocations; it is not a limit.
    m_Walking.reserve(64);
    StartCoroutine(Run());
}

platform::Routine SpineDemo::Run() {
    co_await platform::WaitForSeconds(m_StartDelay);
    // Testing both lists here protects the modulo operations below from a zero size; an empty list
    // ends the coroutine for good.
    for (size_t wave = 0; !m_Spawners.empty() && !m_Enemies.empty(); ++wave) {
        // Looked up again for each wave. Without a manager the wave spawns nothing, but its number
        // is used up and the interval still passes.
        EnnemyManager* manager = EnnemyManager::Instance();
        const std::string& spawner = m_Spawners[wave % m_Spawners.size()];
        const auto* entry = manager ? manager->ActiveSpawners.Find(spawner) : nullptr;
        Segment* start = entry && *entry ? (*entry)->_spawnSegment.Get() : nullptr;
        for (int lane = 0; manager && lane < m_RowSize; ++lane) {
            EnemySpawningValues values;
            values.m_Object = m_Enemies[wave % m_Enemies.size()];
            values.m_Health = m_Health;
            values.m_Speed = m_Speed;
            // Spreads the row evenly and keeps it off both ends: three lanes get 0.25, 0.5 and
            // 0.75.
            values.m_SpawnPercent =
                static_cast<float>(lane + 1) / static_cast<float>(m_RowSize + 1);
            platform::GameObject* enemy =
                manager->SpawnEnemy(values, spawner, static_cast<int>(wave));
            if (!enemy) continue;
            ++m_Spawned;
            m_Walking.emplace_back(enemy);
            if (enemy->GetComponent<Enemies::Base_Enemy>()) continue;  // the model walks it
            if (auto* agent = enemy->GetComponent<platform::NavMeshAgent>()) {
                // The speed is set before the agent is enabled, so it never moves at another one.
                agent->speed = m_Speed;
                agent->SetEnabled(true);
            }
            if (auto* path = enemy->GetComponent<Pathfinder>()) path->SetNextTarget(start);
        }
        co_await platform::WaitForSeconds(m_Interval);
    }
}

void SpineDemo::Update() {
    for (size_t i = 0; i < m_Walking.size();) {
        platform::GameObject* go = m_Walking[i].Get();
        auto* path = go ? go->GetComponent<Pathfinder>() : nullptr;
        const bool gone = !go || !go->activeInHierarchy();
        // Having no next segment is not enough, as the enemy may still be walking to its last
        // target; it must also be within m_ArrivalDistance of it.
        const bool arrived = path && !path->m_nextSegment &&
                             platform::math::Distance(go->transform()->position(),
                                                      path->m_TargetPosition) <= m_ArrivalDistance;
        if (gone || arrived) {
            if (arrived) {
                ++m_Reached;
                // arrived implies a path, and so a live object, which makes go usable here.
                if (auto* model = go->GetComponent<Enemies::Base_Enemy>())
                    model->OnDamageTaken(1e6f, transform(), DamageType::Basic, {0, 0, 0});
                else if (auto* p = go->GetComponent<DynamicPooledObject>())
                    p->SetForReuse();
            }
            // The last entry fills the gap and i stays put, so the moved entry is examined next;
            // the order of the list does not matter.
            m_Walking[i] = m_Walking.back();
            m_Walking.pop_back();
        } else {
            ++i;
        }
    }
}
