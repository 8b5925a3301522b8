// EnemyRewards: where enemies hand out combo, score, money and souls. By default the entries
// call the level's ScoringManager and Wallet, whose static operations do nothing without an
// instance, so enemies work in levels (and tests) without them. An unset entry is skipped.
//
// Enemy_Soul installs DropSoul (take a soul from the pool and Initialize it with the value, the
// position source and the bonus) as DefaultDropSoul too, so Reset puts it back.
#pragma once

#include "Weapons/BonusType.h"
#include "core/PooledObject.h"
#include "platform/math/Math.h"
#include "scoring/ScoringManager.h"
#include "scoring/Wallet.h"

namespace platform {
class Transform;
}

namespace Enemies {

struct EnemyRewards {
    using ComboFn = void (*)(float value, const platform::Vector3& at);
    using ScoreFn = void (*)(float points);
    using MoneyFn = void (*)(float amount);
    using SoulFn = void (*)(const PooledObject& soulPool, int value, platform::Transform* source,
                            BonusType bonus);

    static void ToScoring(float value, const platform::Vector3& at) {
        ScoringManager::IncreaseCombo(at, value);
    }
    static void ToScore(float points) { ScoringManager::AddScorePoints(points); }
    static void ToWallet(float amount) { Wallet::AddMoney(amount); }

    static inline ComboFn IncreaseCombo = &ToScoring;
    static inline ScoreFn AddScorePoints = &ToScore;
    static inline MoneyFn AddMoney = &ToWallet;
    static inline SoulFn DropSoul = nullptr;
    static inline SoulFn DefaultDropSoul = nullptr;

    static void Reset() {
        IncreaseCombo = &ToScoring;
        AddScorePoints = &ToScore;
        AddMoney = &ToWallet;
        DropSoul = DefaultDropSoul;
    }
};

}  // namespace Enemies
