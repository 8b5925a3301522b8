// Base_Enemy: the enemy component every enemy kind derives from. The enemy manager hands each
// placed copy to ManagedOnSpawn, which sets the enemy up from its spawn record and makes it count
// among the live enemies.
#pragma once

#include "platform/object/Component.h"

struct EnemySpawningValues;
class EnemySpawner;

namespace Enemies {

class Base_Enemy : public platform::Component {
  public:
    // Applies the record, starts the path from the spawner's segment and joins the live list.
    virtual void ManagedOnSpawn(const EnemySpawningValues& _spawnValues, EnemySpawner* _spawner,
                                int _waveID) = 0;
};

}  // namespace Enemies
