// EnemyRewards: where enemies hand out combo, score, money and souls, one set per engine. By
// default the entries call the level's ScoringManager and Wallet, whose static operations do
// nothing without an instance, so enemies work in levels (and tests) without them. An unset
// entry is skipped.
//
// DropSoul starts as the drop the scoring folder installs when the program registers its types
// (take a soul from the pool and Initialize it with the value, the position source and the
// bonus). Tests replace entries of their engine's set; the next engine starts with the defaults.
#pragma once

#include "Weapons/BonusType.h"
#include "core/PooledObject.h"
#include "platform/math/Math.h"
#include "platform/runtime/Engine.h"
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

    ComboFn IncreaseCombo = &ToScoring;
    ScoreFn AddScorePoints = &ToScore;
    MoneyFn AddMoney = &ToWallet;
    SoulFn DropSoul = s_DefaultDropSoul;

    // The current engine's set.
    static EnemyRewards& Current() { return platform::Engine::Current().State<EnemyRewards>(); }
    // Installed once, at type registration.
    static void SetDefaultDropSoul(SoulFn drop) { s_DefaultDropSoul = drop; }
    static SoulFn DefaultDropSoul() { return s_DefaultDropSoul; }

  private:
    static inline SoulFn s_DefaultDropSoul = nullptr;
};

}  // namespace Enemies
