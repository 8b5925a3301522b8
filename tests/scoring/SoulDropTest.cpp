// A dying enemy with a bonus leaves a soul from its soul pool, through the real enemy kinds.
#include "Enemies/EnemyRewards.h"
#include "core/ObjectPool.h"
#include "platform/object/Transform.h"
#include "platform/scene/SceneManager.h"
#include "scoring/Enemy_Soul.h"
#include "support/EnemyFixture.h"

using namespace platform;

namespace {

class SoulDropTest : public gatehold::test::EnemyArena {
  protected:
    // The soul and burst pools are added before WarmAll, so that they are in place when the
    // arena's pools are warmed.
    SoulDropTest() {
        for (auto [id, file] : {std::pair{"Soul", "prefabs/soul.json"},
                                std::pair{"Fx_SoulPop", "prefabs/fx_soul_pop.json"}}) {
            pools.push_back(AddPool(id, std::string(file), 2));
        }
        // The arena records drops; these tests want the souls themselves.
        Enemies::EnemyRewards::Current().DropSoul = Enemies::EnemyRewards::DefaultDropSoul();
        MakeLine();
        WarmAll();
    }

    // Returns the active soul, or null when there is none. Empty pool slots are skipped, and a
    // second active copy fails the test without ending the search.
    Enemy_Soul* ActiveSoul() const {
        Enemy_Soul* found = nullptr;
        for (auto& copy : PoolOf("Soul")->pool)
            if (copy && copy->activeInHierarchy()) {
                EXPECT_EQ(found, nullptr) << "one soul only";
                found = copy->GetComponent<Enemy_Soul>();
            }
        return found;
    }
};

// The hook is cleared inside the first engine, and the inner block destroys that engine before the
// second one is built. Finding the default again shows that a cleared hook does not leak into the
// next engine.
TEST(SoulDropHook, TheSoulIsWhatDyingEnemiesDropInEveryNewEngine) {
    EXPECT_EQ(Enemies::EnemyRewards::DefaultDropSoul(), &Enemy_Soul::DropFrom);
    {
        platform::Engine first;
        Enemies::EnemyRewards::Current().DropSoul = nullptr;
    }
    platform::Engine second;
    EXPECT_EQ(Enemies::EnemyRewards::Current().DropSoul, &Enemy_Soul::DropFrom);
}

// One death: the enemy to spawn, who lands the kill, and the value the soul must carry.
struct DropCase {
    const char* name;
    const char* pool;
    float health;
    int money;
    BonusType bonus;
    bool byPlayer;
    int value;  // -1: no soul
};

TEST_F(SoulDropTest, ADyingEnemyWithABonusLeavesASoulAtItsBodyWorthItsMoneyOrHealth) {
    // The money reward sets the value when there is one: health 10 with money 25 gives 25. With
    // money 0 the health is used, and 12.5 rounds to the even 12.
    const DropCase cases[] = {
        {"money", "Enemy_CBT2", 10, 25, BonusType::money, true, 25},
        {"health when it pays nothing, halves to even", "Enemy_Small", 12.5f, 0,
         BonusType::explosiveArrow, true, 12},
        {"a tower's kill drops it too", "Enemy_CH_Brawler01", 8, 5, BonusType::ult, false, 5},
        {"no bonus, no soul", "Enemy_CBT2", 10, 25, BonusType::none, true, -1},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        Enemies::EnemyDefault* e = Spawn(c.pool, c.health, c.money, c.bonus);
        ASSERT_NE(e, nullptr);
        Frames(10);
        const Vector3 body = e->m_TargetTransform->position();
        if (c.byPlayer)
            e->GetHitByPlayer();
        else
            e->GetHitByNonPlayer();
        // The damage equals the full health, so this one call kills. The soul is looked up with no
        // frame in between, so the drop has to happen inside the call, and the hit source has to
        // be set before it.
        e->OnDamageTaken(c.health, nullptr, DamageType::Basic, body);
        Enemy_Soul* soul = ActiveSoul();
        if (c.value < 0) {
            EXPECT_EQ(soul, nullptr);
        } else {
            ASSERT_NE(soul, nullptr);
            EXPECT_EQ(soul->m_Value, c.value);
            EXPECT_EQ(soul->m_CurrentBonus, c.bonus);
            EXPECT_EQ(soul->transform()->position(), body);
            EXPECT_EQ(PoolOf("Fx_SoulPop")->ActiveObjects(), 1) << "a burst where it comes out";
            // Sent back by hand, because a soul left rising would be counted as a second one in
            // the next case.
            soul->gameObject()->SetActive(false);
        }
        RunFor(4);  // the death effect ends and the enemy goes home
    }
}

}  // namespace
