// The spine arena with the real enemy kinds: pools of the five enemy templates and of their
// effects, floating texts and blood splats from the shipped content, gameplay statistics, and
// recorders for what enemies hand to scoring, the wallet and souls.
#pragma once

#include <string>
#include <vector>

#include "Enemies/EnemyDefault.h"
#include "Enemies/SpineFixture.h"
#include "core/DamageType.h"

namespace gatehold::test {

struct RewardLog {
    float combo = 0;
    int comboCalls = 0;
    float score = 0;
    int money = 0;
    struct Soul {
        std::string pool;
        int value;
        BonusType bonus;
    };
    std::vector<Soul> souls;
};

class EnemyArena : public SpineTest {
  protected:
    struct Kind {
        const char* pool;
        const char* enemyID;
        const char* file;
    };
    static const std::vector<Kind>& Kinds();

    EnemyArena();

    // Runs until every pool has all its copies.
    void WarmAll();
    // A straight two-segment network with one spawner "s" at z = 0, towards +z.
    void MakeLine();
    // Spawns one enemy of a pool on spawner "s".
    Enemies::EnemyDefault* Spawn(const std::string& pool, float health, int money = 0,
                                 BonusType bonus = BonusType::none, float speed = 3);
    ObjectPool* PoolOf(const std::string& id) const;
    int ActiveIn(const std::string& id) const;
    // Plays of a sound name recorded since the test began.
    int Plays(const std::string& name) const;

    static RewardLog rewards;
    std::vector<ObjectPool*> pools;
};

}  // namespace gatehold::test
