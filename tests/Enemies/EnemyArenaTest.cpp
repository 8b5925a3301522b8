// End to end in the arena: a row of every enemy kind walks the network to its last segment, and
// each is killed there by direct damage, goes the way its damage type and its model dictate, and
// is back in its pool.
#include <gtest/gtest.h>

#include <map>

#include "Enemies/BaseAnimatorControls.h"
#include "Enemies/GoryManager.h"
#include "core/GameplayStatistics.h"
#include "platform/anim/Animator.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "support/EnemyFixture.h"

using namespace platform;

namespace gatehold::test {
namespace {

using EnemyArenaTest = EnemyArena;

TEST_F(EnemyArenaTest, EveryKindWalksTheNetworkAndDiesBackIntoItsPool) {
    MakeLine();
    WarmAll();
    struct Kill {
        DamageType type;
        const char* firstState;  // what the body shows right after the lethal hit
    };
    const std::map<std::string, Kill> kills = {
        {"Enemy_Small", {DamageType::Explosive, "Ragdoll"}},
        {"Enemy_CBT2", {DamageType::Laser, "Death_Backward"}},
        {"Enemy_CH_Brawler01", {DamageType::Basic, "Death_Backward"}},
        {"Enemy_DeathDrop", {DamageType::Ulti, "Death_Backward"}},
        {"Enemy_Flying", {DamageType::Basic, ""}},  // no death animation: gone at once
    };
    std::vector<std::pair<std::string, Enemies::EnemyDefault*>> wave;
    for (const Kind& k : Kinds()) {
        for (int lane = 0; lane < 3; ++lane) {
            EnemySpawningValues v;
            v.m_Object = PooledObject(k.pool);
            v.m_Health = 20;
            v.m_Speed = 4;
            v.m_SpawnPercent = 0.2f + 0.3f * static_cast<float>(lane);
            v.m_BonusType = BonusType::none;
            GameObject* go = manager->SpawnEnemy(v, "s", 1);
            ASSERT_NE(go, nullptr) << k.pool;
            auto* e = go->GetComponent<Enemies::EnemyDefault>();
            EXPECT_EQ(e->EnemyID, k.enemyID);
            wave.emplace_back(k.pool, e);
        }
        Frames(36);
    }
    for (auto& [pool, e] : wave)
        e->GetComponent<Enemies::GoryManager>()->m_RagdollChance = 1;
    ASSERT_EQ(manager->ActiveEnemies.size(), 15u);

    // The last segment is at z = 24.
    ASSERT_TRUE(RunUntil(
        [&] {
            for (auto& [pool, e] : wave)
                if (e->transform()->position().z < 21) return false;
            return true;
        },
        20));

    for (auto& [pool, e] : wave) {
        SCOPED_TRACE(pool);
        const Kill& k = kills.at(pool);
        e->GetHitByPlayer();
        e->OnDamageTaken(25, nullptr, k.type, e->m_TargetTransform->position() + math::Forward);
        EXPECT_TRUE(e->_isToDie);
    }
    EXPECT_TRUE(manager->ActiveEnemies.empty());
    // A body jostled at the end of the network may be cross-fading between idle and walk,
    // which no transition interrupts: the death shows once that fade (0.2 s) is over.
    RunFor(0.25f);
    for (auto& [pool, e] : wave) {
        SCOPED_TRACE(pool);
        const Kill& k = kills.at(pool);
        if (*k.firstState == 0) {
            EXPECT_FALSE(e->gameObject()->activeSelf());
            continue;
        }
        ASSERT_TRUE(e->gameObject()->activeSelf());
        EXPECT_EQ(e->GetComponentInChildren<Animator>()->GetCurrentStateName(0), k.firstState);
        const bool dissolving = k.type == DamageType::Laser || k.type == DamageType::Explosive;
        if (dissolving) {
            const std::string& shown =
                e->GetComponent<Enemies::GoryManager>()->m_BodyMesh->sharedMaterial()->name;
            EXPECT_EQ(shown.rfind("EnemyDissolve", 0), 0u) << shown;
        }
    }
    EXPECT_TRUE(RunUntil(
        [&] {
            for (const Kind& k : Kinds())
                if (ActiveIn(k.pool) != 0) return false;
            return true;
        },
        5));
    for (const Kind& k : Kinds())
        EXPECT_EQ(GameplayStatistics::GetIntValue(std::string(k.enemyID) + "Killed"), 3) << k.pool;
    EXPECT_EQ(rewards.score, 15 * 20);
}

}  // namespace
}  // namespace gatehold::test
