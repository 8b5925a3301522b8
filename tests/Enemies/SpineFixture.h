// A small arena for the enemy spine: walkable ground, a pool of walker enemies, a manager and
// helpers to lay out segments.
#pragma once

#include <string>
#include <vector>

#include "Enemies/Base_Enemy.h"
#include "Enemies/EnemySpawner.h"
#include "Enemies/EnnemyManager.h"
#include "Enemies/Pathfinder.h"
#include "Enemies/Segment.h"
#include "core/ObjectPool.h"
#include "core/PoolManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/data/TypeInfo.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavWalkable.h"
#include "platform/nav/NavigationWorld.h"
#include "support/GameWorld.h"
#include "waves/EnemySpawningValues.h"

namespace gatehold::test {

// Stands in for an enemy kind: what the enemy model does at spawn, reduced to the path part.
class WalkerEnemy : public Enemies::Base_Enemy {
  public:
    static void Reflect(platform::Registrar<WalkerEnemy>& r);
    void OnEnable() override {
        if (auto* a = GetComponent<platform::NavMeshAgent>()) a->SetEnabled(false);
    }
    void ManagedOnSpawn(const EnemySpawningValues& values, EnemySpawner* spawner,
                        int waveID) override {
        spawnedWave = waveID;
        auto* agent = GetComponent<platform::NavMeshAgent>();
        if (values.m_Speed > 0) agent->speed = values.m_Speed;
        agent->SetEnabled(true);
        GetComponent<Pathfinder>()->SetNextTarget(spawner->_spawnSegment.Get());
        EnnemyManager::Instance()->AddEnemyToList(this);
    }
    int spawnedWave = -1;
};

class SpineTest : public GameWorldTest {
  protected:
    SpineTest();

    Segment* MakeSegment(const std::string& name, platform::Vector3 centre, float p1, float p2,
                         float yawDegrees = 0);
    static void Link(Segment* from, std::vector<Segment*> to);
    EnemySpawner* MakeSpawner(const std::string& id, Segment* segment);
    EnemySpawningValues Values(float percent) const;
    // Runs until the pool has all its copies.
    void WarmUp();

    EnnemyManager* manager = nullptr;
    ObjectPool* pool = nullptr;
};

// The spine tests' enemy type, registered by the game test program's main.
void RegisterSpineTestTypes();

}  // namespace gatehold::test
