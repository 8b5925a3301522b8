// The wave definition's queries on records built in code: rows into spawn records, delays, the
// soul bag, the authoring operations, and what bad indices answer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/Random.h"
#include "support/GameWorld.h"
#include "waves/WaveDefinitionNXT.h"

namespace gatehold::test {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;

// Marks a lane that spawns nothing but still takes its place in the row, so {E, 1} puts its enemy
// in lane 1 and not lane 0.
constexpr int E = WaveRow::kEmptyCell;

WaveRow Row(std::vector<int> cells) {
    return WaveRow{std::move(cells)};
}

// Does not check that there are as many delays as rows. Tests below rely on that to build grids
// that are out of step.
SpawnerSubWave Grid(std::vector<WaveRow> rows, std::vector<float> delays) {
    SpawnerSubWave grid;
    grid.m_WavesRows = std::move(rows);
    grid.m_inBetweenLinesDelays = std::move(delays);
    return grid;
}

int Count(const std::vector<BonusType>& bag, BonusType type) {
    int n = 0;
    for (BonusType b : bag)
        if (b == type) ++n;
    return n;
}

class WaveDefinitionTest : public GameWorldTest {
  protected:
    WaveDefinitionNXT def;
};

// Pins the defaults that the other tests lean on: they use kinds 0 to 4 without setting them up,
// and expect a width of 9 and multipliers of 1 wherever a wave leaves these unset.
TEST_F(WaveDefinitionTest, ANewDefinitionHasTheFiveKindsAndNoWaves) {
    EXPECT_TRUE(def.m_Waves.empty());
    ASSERT_EQ(def.KindCount(), 5);
    const char* pools[] = {"Enemy_Small", "Enemy_CBT2", "Enemy_CH_Brawler01", "Enemy_DeathDrop",
                           "Enemy_Flying"};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(def.m_AvailableEnemies[k].ID, pools[k]);
        EXPECT_EQ(def.m_EnemiesStats[k].Health, 10);
        EXPECT_EQ(def.m_EnemiesStats[k].Speed, 1);
        EXPECT_EQ(def.m_EnemiesStats[k].MoneyAmount, 0);
    }
    const WaveObject wave;
    EXPECT_EQ(wave.m_DelayBetweenSpawn, 1);
    EXPECT_EQ(wave.m_WaveWidth, 9);
    EXPECT_EQ(wave.m_EnemyHPMultiplier, 1);
    EXPECT_EQ(wave.m_EnemySpeedMultilpier, 1);
    EXPECT_EQ(wave.m_EnemyMoneyMultiplier, 1);
    EXPECT_FALSE(wave.m_DebugLooping);
    EXPECT_TRUE(wave.m_Spawners.empty());
    EXPECT_TRUE(wave.m_SoulsInWave.empty());
}

TEST_F(WaveDefinitionTest, ARowBecomesRecordsInLaneOrderCountingEmptyCells) {
    def.m_EnemiesStats[0] = {10, 2, 5};
    def.m_EnemiesStats[1] = {20, 1.5f, 0};
    WaveObject wave;
    wave.m_EnemyHPMultiplier = 1.5f;
    wave.m_EnemySpeedMultilpier = 2;
    wave.m_EnemyMoneyMultiplier = 1.5f;
    // The enemies stand in lanes 1, 3 and 8 of a wave 9 lanes wide, so their spawn percents are
    // 1/9, 3/9 and 8/9. Empty cells make no record but still move the later ones along.
    wave.m_Spawners.Add("west", Grid({Row({E, 1, E, 1, E, E, E, E, 0})}, {0}));
    def.m_Waves.push_back(wave);
    SoulSpawnManager bag;
    // Filled by hand and never scrambled, so the order in which souls are drawn is known: one per
    // record, none for the empty cells between them.
    bag.m_Bonuses = {BonusType::sniperArrow, BonusType::none, BonusType::money};

    const auto records = def.GetSpawnValueFor(0, "west", 0, bag);
    ASSERT_EQ(records.size(), 3u);
    const float percents[] = {1.0f / 9.0f, 3.0f / 9.0f, 8.0f / 9.0f};
    const char* pools[] = {"Enemy_CBT2", "Enemy_CBT2", "Enemy_Small"};
    // Base statistics times the wave's multipliers: kind 1 has 20 x 1.5 = 30 health and 1.5 x 2 =
    // 3 speed, kind 0 has 10 x 1.5 = 15 and 2 x 2 = 4.
    const float health[] = {30, 30, 15};
    const float speed[] = {3, 3, 4};
    const int money[] = {0, 0, 7};  // floor(1.5 * 5)
    const BonusType souls[] = {BonusType::sniperArrow, BonusType::none, BonusType::money};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].m_Object.ID, pools[i]);
        EXPECT_EQ(records[i].m_SpawnPercent, percents[i]);
        EXPECT_EQ(records[i].m_Health, health[i]);
        EXPECT_EQ(records[i].m_Speed, speed[i]);
        EXPECT_EQ(records[i].m_Money, money[i]);
        EXPECT_EQ(records[i].m_BonusType, souls[i]);
    }
    // The bag is passed by reference and loses one entry per record, so three records use up its
    // three entries.
    EXPECT_TRUE(bag.m_Bonuses.empty());
}

TEST_F(WaveDefinitionTest, MoneyIsTheFloorOfTheScaledBaseAndLanesFollowTheWidth) {
    struct Case {
        float multiplier;
        int base;
        int money;
    };
    // The fraction is dropped, not rounded: 1.5 x 5 = 7.5 gives 7, 0.5 x 3 = 1.5 gives 1 and 1.2 x
    // 12 = 14.4 gives 14. A product that is already whole, such as 2 x 3, stays as it is.
    for (const Case c :
         {Case{1.5f, 5, 7}, Case{1, 0, 0}, Case{0.5f, 3, 1}, Case{2, 3, 6}, Case{1.2f, 12, 14}}) {
        WaveDefinitionNXT d;
        d.m_EnemiesStats[0].MoneyAmount = c.base;
        WaveObject wave;
        wave.m_EnemyMoneyMultiplier = c.multiplier;
        // With a width of 4, lane 3 lies at 3/4 = 0.75. Under the default width of 9 the same cell
        // would lie at 3/9.
        wave.m_WaveWidth = 4;
        wave.m_Spawners.Add("east", Grid({Row({E, E, E, 0})}, {0}));
        d.m_Waves.push_back(wave);
        SoulSpawnManager bag;
        const auto records = d.GetSpawnValueFor(0, "east", 0, bag);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].m_Money, c.money) << c.multiplier << " x " << c.base;
        EXPECT_EQ(records[0].m_SpawnPercent, 0.75f);
        EXPECT_EQ(records[0].m_BonusType, BonusType::none);  // an empty bag gives no soul
    }
}

TEST_F(WaveDefinitionTest, ARowDelayOfZeroMeansTheWaveDelay) {
    WaveObject wave;
    wave.m_DelayBetweenSpawn = 1.5f;
    // Only the zero falls back to the wave's 1.5. The other two rows keep their own delay, whether
    // it is shorter (0.25) or longer (3) than the wave's. Zero is a regular value here, so it logs
    // no error.
    wave.m_Spawners.Add("west", Grid({Row({0}), Row({0}), Row({0})}, {0, 0.25f, 3}));
    def.m_Waves.push_back(wave);
    EXPECT_EQ(def.GetDelayAfterRow(0, "west", 0), 1.5f);
    EXPECT_EQ(def.GetDelayAfterRow(0, "west", 1), 0.25f);
    EXPECT_EQ(def.GetDelayAfterRow(0, "west", 2), 3.0f);
    EXPECT_EQ(log().Count(platform::LogLevel::Error), 0);
}

// A caller that keeps its buffer allocates nothing once it has seen its widest row: records are
// written over the old ones, pool names included.
TEST_F(WaveDefinitionTest, TheRowBufferIsReusedRowAfterRow) {
    WaveObject wave;
    wave.m_Spawners.Add("west",
                        Grid({Row({2, 2, 2, 2, 2}), Row({E, 2, E, 2}), Row({E})}, {0, 0, 0}));
    def.m_Waves.push_back(wave);
    SoulSpawnManager bag;
    std::vector<EnemySpawningValues> buffer;
    ASSERT_EQ(def.GetSpawnValueFor(0, "west", 0, bag, buffer).size(), 5u);
    // Taken after the widest row, when the buffer has reached its full size. If a later call
    // reallocated, these pointers would no longer match.
    const EnemySpawningValues* records = buffer.data();
    const char* name = buffer[0].m_Object.ID.data();  // "Enemy_CH_Brawler01" is heap-held

    // The result is a view into the caller's buffer, as the equal data pointers show, and covers
    // just the two records of this row. It must be used before the buffer is passed to the next
    // call, which writes over the same records.
    const auto second = def.GetSpawnValueFor(0, "west", 1, bag, buffer);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second.data(), records);
    // Lane 3 over the wave width of 9, although this row has only four cells: the width sets the
    // position, not the row's length.
    EXPECT_EQ(second[1].m_SpawnPercent, 3.0f / 9.0f);
    EXPECT_TRUE(def.GetSpawnValueFor(0, "west", 2, bag, buffer).empty());
    EXPECT_EQ(def.GetSpawnValueFor(0, "west", 0, bag, buffer).size(), 5u);
    EXPECT_EQ(buffer.data(), records);
    // The name's storage has to survive the shorter and the empty row in between. Clearing the
    // records for those would destroy their strings and make the next wide row allocate them
    // again.
    EXPECT_EQ(buffer[0].m_Object.ID.data(), name);
    EXPECT_EQ(buffer.size(), 5u);
}

// Bad indices answer an empty row and the wave's own delay, so a spawning routine always runs to
// its end; each says what was wrong.
TEST_F(WaveDefinitionTest, ARowWiderThanSixtyFourCellsSpawnsItsFirstSixtyFour) {
    // Built in code (loading cuts such rows): 100,000 cells once spawned in one frame.
    WaveObject wave;
    wave.m_Spawners.Add("west", Grid({Row(std::vector<int>(100000, 0))}, {0}));
    def.m_Waves.push_back(wave);
    SoulSpawnManager bag = def.GetSoulManager(0);
    // The limit is on cells and does not depend on the wave width, which is still 9 here. As each
    // cell holds an enemy, 64 cells give 64 records.
    EXPECT_EQ(def.GetSpawnValueFor(0, "west", 0, bag).size(), 64u);
    EXPECT_TRUE(
        log().Contains("Wave 0, spawner \"west\", row 0: 100000 cells; only the first 64 spawn",
                       platform::LogLevel::Error));
}

TEST_F(WaveDefinitionTest, BadIndicesAnswerAnEmptyRowAndTheWaveDelayWithAnError) {
    WaveObject wave;
    wave.m_DelayBetweenSpawn = 1.5f;
    // Four rows with three delays, set so that faults come one to a row: row 0 is sound, row 1 has
    // two unknown kinds, row 2 a negative delay and row 3 no delay at all. The -2 is not the empty
    // marker, so it is reported like the 7.
    wave.m_Spawners.Add(
        "west", Grid({Row({0, 0}), Row({7, 1, -2, 1}), Row({0}), Row({0})}, {0.5f, 0.5f, -0.5f}));
    def.m_Waves.push_back(wave);
    struct Case {
        int wave;
        std::string spawner;
        int row;
        std::vector<float> percents;
        float delay;
        std::vector<std::string> errors;
    };
    // An unknown wave answers a delay of 1, as there is no wave to take one from. With a known
    // wave but a bad spawner, row or delay, the answer is that wave's 1.5.
    const Case cases[] = {
        {3, "west", 0, {}, 1, {"Wave definition has no wave 3 (1 wave)"}},
        {-1, "west", 0, {}, 1, {"Wave definition has no wave -1 (1 wave)"}},
        {0, "north", 0, {}, 1.5f, {"Wave 0 has no spawner \"north\""}},
        {0, "west", 4, {}, 1.5f, {"Wave 0, spawner \"west\": no row 4 (4 rows)"}},
        {0, "west", -1, {}, 1.5f, {"Wave 0, spawner \"west\": no row -1 (4 rows)"}},
        {0,
         "west",
         1,
         {1.0f / 9.0f, 3.0f / 9.0f},
         0.5f,
         {"Wave 0, spawner \"west\", row 1, lane 0: no enemy kind 7; the definition has 5 (0 to "
          "4); the cell is skipped",
          "Wave 0, spawner \"west\", row 1, lane 2: no enemy kind -2; the definition has 5 (0 to "
          "4); the cell is skipped"}},
        {0,
         "west",
         2,
         {0},
         1.5f,
         {"Wave 0, spawner \"west\", row 2: negative delay -0.5; the wave's delay is used"}},
        {0,
         "west",
         3,
         {0},
         1.5f,
         {"Wave 0, spawner \"west\": no delay for row 3; the wave's delay is used"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wave) + " " + c.spawner + " " + std::to_string(c.row));
        // The log gathers over the whole test, so it is emptied for each case to hold that case's
        // errors alone.
        log().Clear();
        SoulSpawnManager bag;
        std::vector<float> percents;
        for (const auto& r : def.GetSpawnValueFor(c.wave, c.spawner, c.row, bag))
            percents.push_back(r.m_SpawnPercent);
        EXPECT_EQ(percents, c.percents);
        EXPECT_EQ(def.GetDelayAfterRow(c.wave, c.spawner, c.row), c.delay);
        std::vector<std::string> errors;
        for (const auto& e : log().entries) {
            EXPECT_EQ(e.level, platform::LogLevel::Error) << e.text;
            // Both queries above look up the same indices, so one bad index is logged twice in a
            // row with the same text. Neighbouring repeats count as one here.
            if (errors.empty() || errors.back() != e.text) errors.push_back(e.text);
        }
        EXPECT_THAT(errors, UnorderedElementsAreArray(c.errors));
    }
    // Unknown kinds spawn nothing, so they are no enemies of the wave and draw no soul.
    EXPECT_EQ(def.GetTotalEnemiesInWave(0), 6);
    // The 6 above is two from row 0, two from row 1 without its kinds 7 and -2, and one each from
    // rows 2 and 3. The log is then cleared so that the error found below comes from the queries
    // for wave 1.
    log().Clear();
    EXPECT_EQ(def.GetTotalEnemiesInWave(1), 0);
    EXPECT_TRUE(def.GetSoulManager(1).m_Bonuses.empty());
    EXPECT_TRUE(
        log().Contains("Wave definition has no wave 1 (1 wave)", platform::LogLevel::Error));
}

class WaveSoulBagTest : public GameWorldTest {
  protected:
    // Two spawners, 20 enemies in all.
    WaveDefinitionNXT Definition(SoulsAmountDic souls) {
        WaveDefinitionNXT def;
        WaveObject wave;
        // West has 5 + 5 enemies and east 3 + 7, which makes the 20 that the tests below count on.
        // Changing a cell here changes their expected bag sizes.
        wave.m_Spawners.Add("west",
                            Grid({Row({0, E, 1, E, 2, E, 3, E, 4}), Row({0, 0, 0, 0, 0})}, {0, 0}));
        wave.m_Spawners.Add("east",
                            Grid({Row({E, 4, 4, 4, E}), Row({1, 1, 1, 1, 1, 1, 1})}, {0, 0}));
        wave.m_SoulsInWave = std::move(souls);
        def.m_Waves.push_back(wave);
        return def;
    }
    // Draws a whole pass, spawner by spawner and row by row, as the director's routines do.
    static std::vector<BonusType> Pass(const WaveDefinitionNXT& def, SoulSpawnManager& bag) {
        // Takes the bag by reference and uses it up. What is left in it afterwards is what no
        // enemy received, which the callers check.
        std::vector<BonusType> drawn;
        for (const auto& [spawner, grid] : def.m_Waves[0].m_Spawners)
            for (int r = 0; r < static_cast<int>(grid.m_WavesRows.size()); ++r)
                for (const auto& record : def.GetSpawnValueFor(0, spawner, r, bag))
                    drawn.push_back(record.m_BonusType);
        return drawn;
    }
};

TEST_F(WaveSoulBagTest, TheBagHoldsOneEntryPerEnemyAndAPassHandsOutEverySoul) {
    // Five souls for 20 enemies leave 15 entries of none. The four authored none entries are part
    // of those 15 and not added to them, and a count of 0 puts nothing in the bag.
    const auto def = Definition({{BonusType::sniperArrow, 3},
                                 {BonusType::none, 4},
                                 {BonusType::money, 2},
                                 {BonusType::ult, 0}});
    ASSERT_EQ(def.GetTotalEnemiesInWave(0), 20);
    SoulSpawnManager bag = def.GetSoulManager(0);
    ASSERT_EQ(bag.m_Bonuses.size(), 20u);
    EXPECT_EQ(Count(bag.m_Bonuses, BonusType::none), 15);
    EXPECT_EQ(Count(bag.m_Bonuses, BonusType::sniperArrow), 3);
    EXPECT_EQ(Count(bag.m_Bonuses, BonusType::money), 2);

    // Copied before the pass, because drawing empties the bag.
    const std::vector<BonusType> expected = bag.m_Bonuses;
    const std::vector<BonusType> drawn = Pass(def, bag);
    EXPECT_EQ(drawn, expected);  // drawn front first, in the order records are made
    EXPECT_TRUE(bag.m_Bonuses.empty());
    EXPECT_EQ(bag.TryGetType(), BonusType::none);
}

TEST_F(WaveSoulBagTest, SoulsBeyondTheEnemyCountAreNeverHandedOut) {
    // The bag is filled up to the enemy count but never cut down to it: 26 souls stay 26, the 20
    // enemies draw 20, and 6 are left over.
    const auto def = Definition({{BonusType::multiArrow, 26}});
    SoulSpawnManager bag = def.GetSoulManager(0);
    EXPECT_EQ(bag.m_Bonuses.size(), 26u);
    const std::vector<BonusType> drawn = Pass(def, bag);
    EXPECT_EQ(drawn.size(), 20u);
    EXPECT_EQ(Count(drawn, BonusType::multiArrow), 20);
    EXPECT_EQ(bag.m_Bonuses.size(), 6u);
}

TEST_F(WaveSoulBagTest, ScramblePadsWithNoneAndShufflesDeterministically) {
    SoulSpawnManager full;
    // Seven entries already exceed the five asked for, so nothing is added or removed. All are
    // equal, so the shuffle cannot show in the comparison.
    full.m_Bonuses.assign(7, BonusType::money);
    full.Scramble(5);
    EXPECT_EQ(full.m_Bonuses, std::vector<BonusType>(7, BonusType::money));

    const auto def = Definition({{BonusType::sniperArrow, 3}, {BonusType::money, 2}});
    // Seeds the shared random generator right before the bag is built, so the order depends on the
    // seed alone and not on what ran earlier.
    auto bagFor = [&](uint32_t seed) {
        Random::InitState(seed);
        return def.GetSoulManager(0).m_Bonuses;
    };
    EXPECT_EQ(bagFor(11), bagFor(11));
    // Unshuffled, the five souls would lead the bag; across seeds they land all over it.
    std::vector<int> seen(20, 0);
    // Five souls in 20 places over 40 seeds give about 10 hits a place. With a fair shuffle, a
    // given place stays empty with a chance of 0.75 to the power of 40, about 1 in 100,000. The
    // seeds are fixed, so the result is the same on each run.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        const auto bag = bagFor(seed);
        for (size_t i = 0; i < bag.size(); ++i)
            if (bag[i] != BonusType::none) ++seen[i];
    }
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_GT(seen[i], 0) << "no soul ever at " << i;
}

TEST(WaveAuthoringTest, AddLineAndRemoveLineAtKeepOneDelayPerRow) {
    SpawnerSubWave grid;
    grid.AddLine();
    grid.AddLine();
    ASSERT_EQ(grid.m_WavesRows.size(), 2u);
    // A new row is nine empty cells, matching the default wave width, and comes with a delay of 0,
    // which stands for the wave's own.
    EXPECT_EQ(grid.m_WavesRows[1].m_EnemiesInLine, std::vector<int>(9, E));
    EXPECT_THAT(grid.m_inBetweenLinesDelays, ElementsAre(0, 0));

    grid.m_WavesRows[1].m_EnemiesInLine[4] = 2;
    grid.m_inBetweenLinesDelays[1] = 2.5f;
    // The row and its delay must go together. The marked row, with kind 2 in cell 4 and a delay of
    // 2.5, moves to index 0 with both intact; dropping only the row would leave it with the delay
    // of the removed one.
    grid.RemoveLineAt(0);
    ASSERT_EQ(grid.m_WavesRows.size(), 1u);
    EXPECT_EQ(grid.m_WavesRows[0].m_EnemiesInLine[4], 2);
    EXPECT_THAT(grid.m_inBetweenLinesDelays, ElementsAre(2.5f));
    // One row is left, so index 1 is just past the end. This and -1 are ignored without touching
    // either list.
    grid.RemoveLineAt(1);
    grid.RemoveLineAt(-1);
    EXPECT_EQ(grid.m_WavesRows.size(), 1u);
    EXPECT_EQ(grid.m_inBetweenLinesDelays.size(), 1u);

    // A grid out of step gets back in step: the new row's delay is its own.
    SpawnerSubWave uneven = Grid({Row({0}), Row({1})}, {});
    uneven.AddLine();
    EXPECT_EQ(uneven.m_WavesRows.size(), 3u);
    EXPECT_THAT(uneven.m_inBetweenLinesDelays, ElementsAre(0, 0, 0));
}

}  // namespace
}  // namespace gatehold::test
