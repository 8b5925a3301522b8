// Wave definitions as data files: the record format, the faults loading reports at their JSON
// pointers (and repairs, so a level still runs), the content check, and the level's own record.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/scene/ContentCheck.h"
#include "platform/scene/FindObjects.h"
#include "platform/scene/SceneManager.h"
#include "support/ContentFixture.h"
#include "support/GameWorld.h"
#include "waves/WaveDefinitionNXT.h"

namespace gatehold::test {
namespace {

using platform::LoadErrors;
using platform::LogLevel;
using platform::SceneManager;
using ::testing::ElementsAre;

std::vector<std::string> Texts(const LoadErrors& errors) {
    std::vector<std::string> out;
    for (const auto& e : errors)
        out.push_back(e.ToString());
    return out;
}

// Writes each record to a file of its own and loads it through the scene manager. Loaded records
// are shared by path, so writing a second text to the same path would not give a fresh record.
class WaveRecordTest : public GameWorldTest {
  protected:
    platform::RecordRef<WaveDefinitionNXT> Load(const std::string& text, LoadErrors& errors) {
        // The counter starts at 0 in each test and is raised before use, so a test's first record
        // is w1.json. The fault test below spells out that name in its expected messages and when
        // it asks for the record again.
        const std::string path = "records/waves/w" + std::to_string(++m_Files) + ".json";
        files.Write(path, text);
        SceneManager::Get().UseContent(files.content());
        return SceneManager::Get().LoadRecord<WaveDefinitionNXT>(path, &errors);
    }
    ContentFixture files;

  private:
    int m_Files = 0;
};

TEST_F(WaveRecordTest, ARecordReadsWavesGridsSoulsAndKindsInAuthoredOrder) {
    LoadErrors errors;
    const auto def = Load(R"({"type": "WaveDefinitionNXT",
        "m_AvailableEnemies": ["Enemy_Small", "Enemy_Flying"],
        "m_EnemiesStats": [{"Health": 12, "Speed": 2, "MoneyAmount": 3}, {"Health": 7}],
        "m_Waves": [
          {"m_DelayBetweenSpawn": 2, "m_WaveWidth": 5, "m_EnemySpeedMultilpier": 1.5,
           "m_Spawners": {
             "west": {"m_WavesRows": [{"m_EnemiesInLine": [-1, 1, -1, -1, 0]}],
                      "m_inBetweenLinesDelays": [0.25]},
             "east": {"m_WavesRows": [], "m_inBetweenLinesDelays": []}},
           "m_SoulsInWave": {"money": 1, "sniperArrow": 2}},
          {}]})",
                          errors);
    ASSERT_TRUE(def) << ::testing::PrintToString(Texts(errors));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(def->KindCount(), 2);
    EXPECT_EQ(def->m_EnemiesStats[1].Speed, 1);  // unset fields keep their defaults
    ASSERT_EQ(def->m_Waves.size(), 2u);
    const WaveObject& w = def->m_Waves[0];
    // West comes before east as written in the text; a container sorted by name would turn them
    // round.
    EXPECT_EQ(w.m_Spawners.At(0).first, "west");
    EXPECT_EQ(w.m_Spawners.At(1).first, "east");
    EXPECT_EQ(w.m_SoulsInWave.At(0), std::make_pair(BonusType::money, 1));
    EXPECT_EQ(w.m_SoulsInWave.At(1), std::make_pair(BonusType::sniperArrow, 2));
    // The second wave is an empty object, so its fields come from the defaults.
    EXPECT_EQ(def->m_Waves[1].m_WaveWidth, 9);

    SoulSpawnManager bag;
    const auto row = def->GetSpawnValueFor(0, "west", 0, bag);
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(row[0].m_Object.ID, "Enemy_Flying");
    // Lane 1 of a width of 5 is 0.2 and lane 4 is 0.8. The speed of 3 is kind 0's base speed of 2
    // times the wave's 1.5.
    EXPECT_EQ(row[0].m_SpawnPercent, 0.2f);
    EXPECT_EQ(row[1].m_Object.ID, "Enemy_Small");
    EXPECT_EQ(row[1].m_Speed, 3.0f);
    EXPECT_EQ(row[1].m_SpawnPercent, 0.8f);
    EXPECT_EQ(def->GetDelayAfterRow(0, "west", 0), 0.25f);
    // Three souls against two enemies: loading accepts this without an error, and the bag is not
    // cut to the enemy count.
    EXPECT_EQ(def->GetSoulManager(0).m_Bonuses.size(), 3u);  // more souls than enemies
}

// Faults the game survives load with an error at their pointer each (which is how the content
// check lists them), come out repaired, and are logged once for a running game.
TEST_F(WaveRecordTest, FaultsAreReportedAtTheirPointersAndRepaired) {
    LoadErrors errors;
    // Three pools but two statistics leave two usable kinds. Kind 2 therefore counts as unknown
    // although its pool is listed, and is reported in the first row of west just like the 5 in the
    // second.
    const auto def = Load(R"({"type": "WaveDefinitionNXT",
        "m_AvailableEnemies": ["Enemy_Small", "Enemy_CBT2", "Enemy_Flying"],
        "m_EnemiesStats": [{}, {}],
        "m_Waves": [
          {"m_WaveWidth": 0, "m_DelayBetweenSpawn": -2,
           "m_Spawners": {
             "west": {"m_WavesRows": [{"m_EnemiesInLine": [0, 2]}, {"m_EnemiesInLine": [5]},
                                      {"m_EnemiesInLine": [1]}],
                      "m_inBetweenLinesDelays": [-0.5, 1]},
             "east": {"m_WavesRows": [{"m_EnemiesInLine": [0]}]}}},
          {"m_WaveWidth": -3,
           "m_Spawners": {"west": {"m_WavesRows": [], "m_inBetweenLinesDelays": [1, 2]}}}]})",
                          errors);
    ASSERT_TRUE(def) << ::testing::PrintToString(Texts(errors));
    const std::string f = "records/waves/w1.json: ";
    // The order is part of the check. Within a wave, faults in its spawners come before those in
    // its own width and delay. The kinds come last, after all waves, as they are judged against
    // the definition's pools and statistics.
    EXPECT_THAT(
        Texts(errors),
        ElementsAre(
            f + "/m_Waves/0/m_Spawners/west/m_inBetweenLinesDelays/0: negative delay -0.5; 0 is "
                "used (the wave's delay)",
            f + "/m_Waves/0/m_Spawners/west/m_inBetweenLinesDelays: 3 rows but 2 delays; each row "
                "has one delay (missing ones are 0, the wave's delay; extra ones are dropped)",
            f + "/m_Waves/0/m_Spawners/east: 1 row but 0 delays; each row has one delay (missing "
                "ones are 0, the wave's delay; extra ones are dropped)",
            f + "/m_Waves/0/m_WaveWidth: wave width 0 is not above 0; 9 is used",
            f + "/m_Waves/0/m_DelayBetweenSpawn: negative delay -2; 1 is used",
            f + "/m_Waves/1/m_Spawners/west/m_inBetweenLinesDelays: 0 rows but 2 delays; each row "
                "has one delay (missing ones are 0, the wave's delay; extra ones are dropped)",
            f + "/m_Waves/1/m_WaveWidth: wave width -3 is not above 0; 9 is used",
            f + "/m_EnemiesStats: 3 enemy pools but 2 base statistics; a kind needs both to spawn",
            f + "/m_Waves/0/m_Spawners/west/m_WavesRows/0/m_EnemiesInLine/1: no enemy kind 2; the "
                "definition has 2 (0 to 1); the cell is skipped",
            f + "/m_Waves/0/m_Spawners/west/m_WavesRows/1/m_EnemiesInLine/0: no enemy kind 5; the "
                "definition has 2 (0 to 1); the cell is skipped"));
    for (const auto& e : errors)
        EXPECT_TRUE(log().Contains(e.ToString(), LogLevel::Error)) << e.ToString();
    // Equal counts, together with the loop above, mean that no error was logged twice and nothing
    // else was logged as an error.
    EXPECT_EQ(log().Count(LogLevel::Error), static_cast<int>(errors.size()));

    const WaveObject& w = def->m_Waves[0];
    EXPECT_EQ(w.m_WaveWidth, 9);
    EXPECT_EQ(w.m_DelayBetweenSpawn, 1);
    // The authored -0.5 and 1 for three rows become 0, 1 and 0: the negative one is replaced and
    // the missing third one added. East gets its one missing delay, and the second wave's west,
    // having no rows, loses both of its own.
    EXPECT_THAT(w.m_Spawners.Find("west")->m_inBetweenLinesDelays, ElementsAre(0, 1, 0));
    EXPECT_THAT(w.m_Spawners.Find("east")->m_inBetweenLinesDelays, ElementsAre(0));
    EXPECT_TRUE(def->m_Waves[1].m_Spawners.Find("west")->m_inBetweenLinesDelays.empty());
    // West's rows give one, none and one enemy once the unknown kinds 2 and 5 are skipped, and
    // east gives one more.
    EXPECT_EQ(def->GetTotalEnemiesInWave(0), 3);

    // Loaded once and shared: asking again neither reloads nor logs again.
    log().Clear();
    LoadErrors again;
    EXPECT_EQ(SceneManager::Get().LoadRecord<WaveDefinitionNXT>("records/waves/w1.json", &again),
              def);
    EXPECT_TRUE(again.empty());
    EXPECT_EQ(log().Count(LogLevel::Error), 0);
}

// An unknown soul name has no repair, so no record comes back at all. The width of 0 in the same
// wave would be repaired on its own; it neither saves the record nor displaces the soul's error
// from first place.
TEST_F(WaveRecordTest, MalformedValuesStillFailTheRecord) {
    LoadErrors errors;
    EXPECT_FALSE(Load(R"({"type": "WaveDefinitionNXT", "m_Waves": [
        {"m_SoulsInWave": {"sniper": 2}, "m_WaveWidth": 0}]})",
                      errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].pointer, "/m_Waves/0/m_SoulsInWave/sniper");
}

// A content root of one empty base scene and the given record.
std::string CheckWith(const std::string& record, int& exitCode) {
    // The folder belongs to this call, so the check has to run before the function returns; only
    // its text and exit code leave it.
    TempDir dir;
    auto write = [&](const std::string& path, const std::string& text) {
        std::filesystem::create_directories((dir.path() / path).parent_path());
        // The directories are made first because a file stream does not create them. The stream is
        // a temporary, so the file is flushed and closed at the end of this statement, before the
        // check reads it.
        std::ofstream(dir.path() / path, std::ios::binary) << text;
    };
    write("project.json",
          R"({"version": "1", "scenes": {"BASE": "scenes/base.json"}, "baseScene": "BASE"})");
    write("scenes/base.json", R"({"objects": []})");
    write("audio/sounds.json", "{}");
    write("records/waves/level.json", record);
    std::ostringstream out;
    exitCode = platform::RunContentCheck(dir.path().string(), out);
    return out.str();
}

TEST(WaveCheckTest, TheContentCheckListsEachFaultWithItsPointerAndFails) {
    // Starts at a value that neither outcome below expects, so the codes 1 and 0 must come from
    // the check itself.
    int code = -1;
    // The record names no kinds, so the five default ones apply and 9 is unknown, while -1 is an
    // empty cell and no fault. One row with two delays, the first of them negative, gives the
    // other two errors.
    const std::string bad = CheckWith(R"({"type": "WaveDefinitionNXT", "m_Waves": [
        {"m_Spawners": {"west": {"m_WavesRows": [{"m_EnemiesInLine": [-1, 9]}],
                                 "m_inBetweenLinesDelays": [-1, 0]}}}]})",
                                      code);
    EXPECT_EQ(code, 1) << bad;
    EXPECT_EQ(bad,
              "records/waves/level.json: /m_Waves/0/m_Spawners/west/m_inBetweenLinesDelays/0: "
              "negative delay -1; 0 is used (the wave's delay)\n"
              "records/waves/level.json: /m_Waves/0/m_Spawners/west/m_inBetweenLinesDelays: 1 row "
              "but 2 delays; each row has one delay (missing ones are 0, the wave's delay; extra "
              "ones are dropped)\n"
              "records/waves/level.json: /m_Waves/0/m_Spawners/west/m_WavesRows/0/m_EnemiesInLine/"
              "1: no enemy kind 9; the definition has 5 (0 to 4); the cell is skipped\n"
              "content check failed: 3 errors\n");

    // The same shape with its faults removed: 4 is the highest default kind, and the one row has
    // one delay.
    const std::string good = CheckWith(R"({"type": "WaveDefinitionNXT", "m_Waves": [
        {"m_Spawners": {"west": {"m_WavesRows": [{"m_EnemiesInLine": [-1, 4]}],
                                 "m_inBetweenLinesDelays": [0]}}}]})",
                                       code);
    EXPECT_EQ(code, 0) << good;
}

// The level's record: six waves or more, every kind, souls in every wave, the level's two
// spawners, and nothing the loader had to repair.
TEST_F(WaveRecordTest, TheLevelRecordIsSoundAndUsesEveryKind) {
    // Points the scene manager at the game's own content folder, so this test fails when the
    // shipped record is edited into a state the loader would have to repair.
    SceneManager::Get().UseContent(
        std::make_shared<platform::Content>(GATEHOLD_CONTENT_DIR, platform::ProjectSettings{}));
    LoadErrors errors;
    const auto def =
        SceneManager::Get().LoadRecord<WaveDefinitionNXT>("records/waves/nova_waves.json", &errors);
    ASSERT_TRUE(def);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(Texts(errors));
    ASSERT_GE(def->m_Waves.size(), 6u);
    ASSERT_EQ(def->KindCount(), 5);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(def->m_AvailableEnemies[k].ID, WaveDefinitionNXT::kDefaultKinds[k].poolID);
    std::set<std::string> spawned;
    for (int w = 0; w < static_cast<int>(def->m_Waves.size()); ++w) {
        SCOPED_TRACE(w);
        SoulSpawnManager bag = def->GetSoulManager(w);
        const int total = def->GetTotalEnemiesInWave(w);
        EXPECT_GT(total, 0);
        // A bag is as large as the enemy count or the soul count, whichever is greater. Equal
        // sizes therefore mean that the wave has no more souls than enemies.
        EXPECT_EQ(static_cast<int>(bag.m_Bonuses.size()), total);  // no soul left unhanded
        // Fewer none entries than enemies means that at least one entry is a real soul.
        EXPECT_LT(std::count(bag.m_Bonuses.begin(), bag.m_Bonuses.end(), BonusType::none), total);
        for (const auto& [spawner, grid] : def->m_Waves[w].m_Spawners) {
            EXPECT_TRUE(spawner == "west" || spawner == "east") << spawner;
            for (int r = 0; r < static_cast<int>(grid.m_WavesRows.size()); ++r)
                for (const auto& record : def->GetSpawnValueFor(w, spawner, r, bag))
                    spawned.insert(record.m_Object.ID);
        }
    }
    // Names are gathered over all waves, so a single wave may leave kinds out as long as each of
    // the five spawns somewhere.
    EXPECT_EQ(spawned.size(), 5u);
    // Checked last, so it also covers errors logged by the queries above, such as a skipped cell
    // or a row that is too wide.
    EXPECT_EQ(log().Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace gatehold::test
