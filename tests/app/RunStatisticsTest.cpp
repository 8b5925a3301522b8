// The run's statistics as the game's events build them: every enemy that spawned left in one way,
// per wave and in all; leaks by spawner; kills by weapon; score and money by wave span.
#include <gtest/gtest.h>

#include "app/RunStatistics.h"

namespace gatehold::test {
namespace {

using app::RunStatistics;
using app::RunStatisticsCollector;

// Door and gate sources carry no weapon name; their kind alone tells them apart.
constexpr DamageSource kArrow{DamageSourceKind::Player, "Projectile"};
constexpr DamageSource kBlast{DamageSourceKind::Player, "ExplosiveArrow"};
constexpr DamageSource kTower{DamageSourceKind::Tower, "TowerSniper"};
constexpr DamageSource kDoor{DamageSourceKind::Door, {}};
constexpr DamageSource kGate{DamageSourceKind::Gate, {}};

void Spawn(RunStatisticsCollector& c, uint64_t id, const char* spawner) {
    c.OnEnemySpawned({id, "Snicker", spawner});
}
// The flag after the source is true just for kills by the player, as in the events these tests
// imitate.
void Kill(RunStatisticsCollector& c, uint64_t id, DamageSource by) {
    c.OnEnemyKilled({id, "Snicker", by, by.kind == DamageSourceKind::Player, true});
}

// Plays two waves by hand. The run counts 7 spawns, 3 in each wave plus the one before the first
// wave, and 2 enemies stay alive: 1 and 6. Id 2 spawns twice and is killed twice, so an id has to
// be free for use again after its enemy is gone.
TEST(RunStatisticsTest, EveryEnemyLeavesOnceAndTheWavesAddUpToTheRun) {
    RunStatisticsCollector c;
    Spawn(c, 1, "west");  // before any wave: only in the run's figures
    c.OnWaveBegin(0, false);
    Spawn(c, 2, "west");
    Spawn(c, 3, "east");
    Spawn(c, 4, "east");
    Kill(c, 2, kArrow);
    c.OnScoreChanged(10, 10);
    c.OnMoneyChanged(10, 10);
    Kill(c, 3, kGate);
    c.OnGateDamaged(18, 20);
    Kill(c, 4, kTower);
    Kill(c, 99, kArrow);  // never seen spawning: counted nowhere
    c.OnWaveEnd(0);
    c.OnMoneyChanged(4, -6);  // shopping between waves belongs to the wave before
    c.OnWaveBegin(1, false);
    // A pooled copy comes back as a new enemy.
    Spawn(c, 2, "west");
    Spawn(c, 5, "west");
    Kill(c, 2, kBlast);
    c.OnDoorBroken();
    Kill(c, 5, kDoor);
    Spawn(c, 6, "east");  // still alive when the run stops
    // The level ends without OnWaveEnd for the second wave, which is why that wave stays
    // uncleared.
    c.OnLevelEnded(false);

    const RunStatistics& s = c.stats();
    ASSERT_EQ(s.waves.size(), 2u);
    const app::WaveStats& w1 = s.waves[0];
    const app::WaveStats& w2 = s.waves[1];
    EXPECT_TRUE(w1.cleared);
    EXPECT_FALSE(w2.cleared);
    // Checks the balance for both waves and the run, since an enemy could be booked correctly in
    // one and missed in the other.
    for (const app::EnemyTally* t : {&w1.enemies, &w2.enemies, &s.enemies})
        EXPECT_TRUE(t->Balanced())
            << t->spawned << " spawned, " << t->Left() << " left, " << t->alive << " alive";
    EXPECT_EQ(w1.enemies.spawned, 3);
    EXPECT_EQ(w1.enemies.killedByPlayer, 1);
    EXPECT_EQ(w1.enemies.reachedGate, 1);
    EXPECT_EQ(w1.enemies.killedByTowers, 1);
    EXPECT_EQ(w2.enemies.spawned, 3);
    EXPECT_EQ(w2.enemies.killedByPlayer, 1);
    EXPECT_EQ(w2.enemies.killedByDoor, 1);
    EXPECT_EQ(w2.enemies.alive, 1);
    EXPECT_EQ(s.enemies.spawned, 7);
    EXPECT_EQ(s.enemies.alive, 2);

    // Spawners are listed in the order they first appear in the wave: west with id 2, then east
    // with 3 and 4. Id 3 is the one that reached the gate.
    ASSERT_EQ(w1.spawners.size(), 2u);
    EXPECT_EQ(w1.spawners[0].spawner, "west");
    EXPECT_EQ(w1.spawners[1].reachedGate, 1) << "the east spawner leaked once";
    // One entry for each distinct source, in order of its first kill. The kill of the unknown id
    // 99 adds no sixth entry.
    ASSERT_EQ(s.kills.size(), 5u);
    EXPECT_EQ(s.kills[0].weapon, "Projectile");
    EXPECT_EQ(s.kills[1].by, DamageSourceKind::Gate);
    EXPECT_EQ(s.kills[2].by, DamageSourceKind::Tower);
    EXPECT_EQ(s.kills[3].weapon, "ExplosiveArrow");
    EXPECT_EQ(s.kills[4].by, DamageSourceKind::Door);

    EXPECT_FLOAT_EQ(w1.score, 10);
    EXPECT_FLOAT_EQ(w1.moneyEarned, 10);
    // The spending of 6 came after the wave had ended but is still booked to it, while moneyTotal
    // keeps the 10 from the moment it ended. The run's own money follows on to 4.
    EXPECT_FLOAT_EQ(w1.moneySpent, 6);
    EXPECT_FLOAT_EQ(w1.moneyTotal, 10) << "the total when the wave ended";
    EXPECT_FLOAT_EQ(w1.gateStrength, 18);
    EXPECT_FLOAT_EQ(s.money, 4);
    EXPECT_TRUE(s.doorBroken);
    EXPECT_EQ(s.end, RunStatistics::End::Lost);
}

// The second end contradicts the first on purpose, so a collector that kept the latest would
// report a loss. Flags are split by the saved value: true goes to flagsSet, false to flagsReset.
TEST(RunStatisticsTest, TheFirstEndOfTheLevelHoldsAndTheSavesAreKept) {
    RunStatisticsCollector c;
    c.OnLevelEnded(true);
    c.OnLevelEnded(false);
    c.OnLevelSaved({"NOVA_01_HighScore_normal", 2467.5f, 3});
    c.OnFlagSaved("nova_EndlessUnlocked", true);
    c.OnFlagSaved("Locked_new_era", false);
    const RunStatistics& s = c.stats();
    EXPECT_EQ(s.end, RunStatistics::End::Won);
    EXPECT_EQ(s.highScoreRank, 3);
    EXPECT_EQ(s.flagsSet, std::vector<std::string>{"nova_EndlessUnlocked"});
    EXPECT_EQ(s.flagsReset, std::vector<std::string>{"Locked_new_era"});
    EXPECT_FALSE(s.Precision()) << "no shot, no precision";
}

}  // namespace
}  // namespace gatehold::test
