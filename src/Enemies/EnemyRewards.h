// EnemyRewards: where enemies hand out combo, score, money and souls. The scoring manager, the
// wallet and the souls install their entry points here when they exist in the level; an unset
// entry is skipped, so enemies work in levels (and tests) without them.
//
// Wired later: ScoringManager installs IncreaseCombo and AddScorePoints, Wallet installs
// AddMoney, Enemy_Soul installs DropSoul (take a soul from the pool and Initialize it).
#pragma once

#include "Weapons/BonusType.h"
#include "core/PooledObject.h"
#include "platform/math/Math.h"

namespace platform {
class Transform;
}

namespace Enemies {

struct EnemyRewards {
    static inline void (*IncreaseCombo)(float value, const platform::Vector3& at) = nullptr;
    static inline void (*AddScorePoints)(float points) = nullptr;
    static inline void (*AddMoney)(int amount) = nullptr;
    static inline void (*DropSoul)(const PooledObject& soulPool, int value,
                                   platform::Transform* source, BonusType bonus) = nullptr;

    static void Reset() {
        IncreaseCombo = nullptr;
        AddScorePoints = nullptr;
        AddMoney = nullptr;
        DropSoul = nullptr;
    }
};

}  // namespace Enemies
