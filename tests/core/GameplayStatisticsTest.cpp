/*
 * Checks what saving a level's result writes to the key-value store: running totals, "Last"
 * values, precision, credits and the high-score table. Counters go in through static calls that
 * reach the level's GameplayStatistics component, SaveData carries them over into the store, and
 * the tests read the store back. The score comes from a replaceable function, which the fixture
 * points at a variable of its own. Each SaveData adds the level's values again, so a test that
 * loops over cases first clears or overwrites the keys it checks.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/GameplayStatistics.h"
#include "core/HighScore.h"
#include "core/StatisticsKeys.h"
#include "platform/data/Enum.h"
#include "platform/object/GameObject.h"
#include "support/GameWorld.h"
#include "support/LogCount.h"

// Failure messages show entries as ("name", score).
void PrintTo(const OneScore& s, std::ostream* os) {
    *os << "(\"" << s.name << "\", " << s.score << ")";
}

using platform::LogLevel;
using platform::Store;

namespace {

// Kept outside the fixture so that the score function below can be a lambda without captures.
float g_Score = 0.0f;

// A level scene holding the statistics, with the score the scoring manager would report.
class GameplayStatisticsTest : public gatehold::test::GameWorldTest {
  protected:
    // Scene name, "_HighScore_" and game mode make up the key; the endless table differs only in
    // its last part.
    static constexpr const char* kTable = "NOVA_01_HighScore_normal";

    // The score function is static and outlives a test, and one test sets it to null, so it is set
    // again for each test. The scene's name matters too: it ends up in the table's key and in
    // "LastMap".
    GameplayStatisticsTest() {
        platform::Scene& level = engine().CreateScene("NOVA_01");
        engine().SetActiveScene(&level);
        stats = Create("Statistics")->AddComponent<GameplayStatistics>();
        g_Score = 0.0f;
        GameplayStatistics::CurrentScore() = [] { return g_Score; };
    }

    // Saves one level's result and reads back the table it went into.
    std::vector<OneScore> SaveResult(float score, const char* table = kTable) {
        g_Score = score;
        // Goes through a whole save, so credits and totals change along with the table.
        stats->SaveData(false);
        const auto read = HighScore::FromJson(store().GetString(table));
        EXPECT_TRUE(read.has_value());
        return read ? read->HighsScores : std::vector<OneScore>();
    }

    GameplayStatistics* stats = nullptr;
};

TEST_F(GameplayStatisticsTest, InLevelValuesAreKeptByNameAndKind) {
    GameplayStatistics::IncrementValue("ArrowsShot", 1);  // absent: starts at the increment
    GameplayStatistics::IncrementValue("ArrowsShot", 2);
    GameplayStatistics::SetValue("SoulsShot", 5);
    GameplayStatistics::SetValue("SoulsShot", 2);  // a set replaces
    GameplayStatistics::IncrementValue("ChargedArrowTime", 0.5f);
    GameplayStatistics::IncrementValue("ChargedArrowTime", 0.25f);
    GameplayStatistics::SetValue("TutoSpecialArrowComplete", true);

    EXPECT_EQ(GameplayStatistics::GetIntValue("ArrowsShot"), 3);
    EXPECT_EQ(GameplayStatistics::GetIntValue("SoulsShot"), 2);
    EXPECT_EQ(GameplayStatistics::GetFloatValue("ChargedArrowTime"), 0.75f);
    EXPECT_TRUE(GameplayStatistics::GetBoolValue("TutoSpecialArrowComplete"));
    // The three kinds are separate tables: the same name of another kind reads as absent.
    EXPECT_EQ(GameplayStatistics::GetFloatValue("ArrowsShot"), 0.0f);
    EXPECT_EQ(GameplayStatistics::GetIntValue("ChargedArrowTime"), 0);
    EXPECT_FALSE(GameplayStatistics::GetBoolValue("SoulsShot"));
    EXPECT_EQ(GameplayStatistics::GetIntValue("BlobsheadKilled"), 0);

    // Once the level's statistics are gone, every operation is a no-op.
    platform::Destroy(stats->gameObject());
    // The frame lets the destruction take effect before the calls that must do nothing.
    Frame();
    GameplayStatistics::IncrementValue("ArrowsShot", 1);
    GameplayStatistics::SetValue("TutoSpecialArrowComplete", true);
    EXPECT_EQ(GameplayStatistics::GetIntValue("ArrowsShot"), 0);
    EXPECT_FALSE(GameplayStatistics::GetBoolValue("TutoSpecialArrowComplete"));
}

// Walks through the rule for each kind of key. A counter adds to its total and replaces its "Last"
// value: ArrowsShot has 10 stored and 40 counted, which gives 50 and 40. A statistic not counted
// in this level keeps its total but loses its "Last" key, as SoulsShot does, so the "Last" keys of
// known statistics describe this level alone.
TEST_F(GameplayStatisticsTest, SaveDataFoldsTotalsAndKeepsLastKeysForThisLevelOnly) {
    // What earlier levels left behind.
    store().SetInt("ArrowsShot", 10);
    store().SetFloat("ChargedArrowTime", 1.5f);
    store().SetInt("TutoSpecialArrowComplete", 1);
    store().SetInt("SoulsShot", 4);
    store().SetInt("LastSoulsShot", 4);      // not counted in this level: goes
    store().SetInt("LastTowersCreated", 1);  // a name without a counter: goes
    store().SetInt("LastBossKilled", 2);     // a composed name outside the enum: stays
    store().SetFloat("LastTimeUltimateActive", 3.0f);
    store().Save();

    GameplayStatistics::SetValue("ArrowsShot", 40);
    GameplayStatistics::SetValue("EnemysHit", 30);
    GameplayStatistics::IncrementValue("ChargedArrowTime", 2.25f);
    GameplayStatistics::SetValue("TimeUltimateActive", 0.0f);  // counted, even at 0
    // Stored as the integer 1 already; a flag set again must stay 1, where a counter would become
    // 2.
    GameplayStatistics::SetValue("TutoSpecialArrowComplete", true);
    GameplayStatistics::SetValue("BlobsheadKilled", 0);
    GameplayStatistics::IncrementValue("SnickerKilled", 3);
    stats->SaveData(false);

    EXPECT_TRUE(log().Contains("Saving Stats", LogLevel::Info));
    struct Int {
        const char* key;
        int32_t value;
    };
    for (const Int& c :
         {Int{"ArrowsShot", 50}, Int{"LastArrowsShot", 40}, Int{"EnemysHit", 30},
          Int{"LastEnemysHit", 30}, Int{"SnickerKilled", 3}, Int{"LastSnickerKilled", 3},
          Int{"BlobsheadKilled", 0}, Int{"LastBlobsheadKilled", 0}, Int{"SoulsShot", 4},
          // flags are not accumulated
          Int{"TutoSpecialArrowComplete", 1}, Int{"LastTutoSpecialArrowComplete", 1},
          Int{"LastBossKilled", 2}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store().GetType(c.key), Store::Type::Int);
        // The default of -1 tells a missing key from a stored 0, which matters for
        // BlobsheadKilled.
        EXPECT_EQ(store().GetInt(c.key, -1), c.value);
    }
    EXPECT_EQ(store().GetType("ChargedArrowTime"), Store::Type::Float);
    EXPECT_EQ(store().GetFloat("ChargedArrowTime"), 3.75f);
    EXPECT_EQ(store().GetFloat("LastChargedArrowTime"), 2.25f);
    EXPECT_EQ(store().GetType("LastTimeUltimateActive"), Store::Type::Float);
    EXPECT_EQ(store().GetFloat("LastTimeUltimateActive", -1.0f), 0.0f);
    // LastFlyingKilled was never stored: a save must not create a "Last" key for a statistic that
    // was not counted.
    for (const char* gone : {"LastSoulsShot", "LastTowersCreated", "LastFlyingKilled"})
        EXPECT_FALSE(store().HasKey(gone)) << gone;
    // Both callers pass false: the game count is left alone.
    EXPECT_FALSE(store().HasKey("NbOfGames"));
    EXPECT_FALSE(store().HasPendingChanges()) << "SaveData ends with a save";

    // Every save adds the level's values again: a component must not outlive its level.
    stats->SaveData(false);
    EXPECT_EQ(store().GetInt("ArrowsShot"), 90);
}

// Last precision is hits over shots times 100, so 30 of 40 is 75 and 6 of 4 is 150, with no upper
// limit at 100. With 50 stored and two games the running value becomes (50 + 75) / 2 = 62.5;
// without a previous value or a positive game count it is simply 75. When hits or shots are
// missing, or shots are not above 0, the last value is 0 and the stored one stays as it was.
TEST_F(GameplayStatisticsTest, PrecisionNeverDividesByZero) {
    struct Case {
        const char* name;
        std::optional<int32_t> hits, shots;
        std::optional<float> storedPrecision;
        std::optional<int32_t> storedGames;
        // Passed to SaveData, which then raises NbOfGames before averaging: a stored 1 becomes 2
        // and averages, while a missing count becomes 1 and the new value replaces the old.
        bool incrementGames;
        float last;
        std::optional<float> precision;  // nothing: the key stays absent
    };
    const Case cases[] = {
        {"30 of 40, first game", 30, 40, {}, {}, false, 75.0f, 75.0f},
        {"one launch hitting several", 6, 4, {}, {}, false, 150.0f, 150.0f},
        {"averaged over stored games", 30, 40, 50.0f, 2, false, 75.0f, 62.5f},
        {"games counted first, then averaged", 30, 40, 50.0f, 1, true, 75.0f, 62.5f},
        {"first counted game replaces", 30, 40, 50.0f, {}, true, 75.0f, 75.0f},
        {"no previous precision", 30, 40, {}, 4, false, 75.0f, 75.0f},
        {"stored game count 0", 30, 40, 50.0f, 0, false, 75.0f, 75.0f},
        {"stored game count negative", 30, 40, 50.0f, -3, false, 75.0f, 75.0f},
        {"nothing fired", {}, {}, 40.0f, 2, false, 0.0f, 40.0f},
        {"no hits counted", {}, 12, 40.0f, 2, false, 0.0f, 40.0f},
        {"shots set to 0", 3, 0, 40.0f, 2, false, 0.0f, 40.0f},
        {"shots set negative", 3, -2, {}, {}, false, 0.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().DeleteAll();
        if (c.storedPrecision) store().SetFloat("Precision", *c.storedPrecision);
        if (c.storedGames) store().SetInt("NbOfGames", *c.storedGames);
        // Each case is a level of its own, with fresh statistics.
        platform::Destroy(stats->gameObject());
        Frame();
        stats = Create("Level")->AddComponent<GameplayStatistics>();
        // An empty optional leaves the counter absent, which is a different case from one set to
        // 0.
        if (c.hits) GameplayStatistics::SetValue("EnemysHit", *c.hits);
        if (c.shots) GameplayStatistics::SetValue("ArrowsShot", *c.shots);

        stats->SaveData(c.incrementGames);

        EXPECT_EQ(store().GetType("LastPrecision"), Store::Type::Float);
        EXPECT_EQ(store().GetFloat("LastPrecision", -1.0f), c.last);
        if (c.precision) {
            EXPECT_EQ(store().GetFloat("Precision", -1.0f), *c.precision);
        } else {
            EXPECT_FALSE(store().HasKey("Precision"));
        }
        EXPECT_TRUE(std::isfinite(store().GetFloat("Precision")));
    }
}

// Halves go to the even neighbour: 2.5 adds 2, 3.5 adds 4, 0.5 adds nothing and 1.5 adds 2. A
// score of 0 without stored credits still creates the key, as an integer.
TEST_F(GameplayStatisticsTest, CreditsGrowByTheScoreRoundedHalfToEven) {
    struct Case {
        std::optional<int32_t> stored;
        float score;
        int32_t credits;
    };
    // The largest value the stored integer can hold; 100 plus a score of 1e12 must stop there.
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    const Case cases[] =
        {
            {{}, 2.5f, 2},      {{}, 3.5f, 4},  {10, 2.5f, 12},       {10, 3.5f, 14},
            {10, 0.5f, 10},     {10, 1.5f, 12}, {10, 1249.49f, 1259}, {{}, 0.0f, 0},
            {100, 1e12f, kMax},  // saturates instead of wrapping negative
        };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "stored " << c.stored.value_or(-1) << ", score " << c.score);
        store().DeleteKey("Credits");
        if (c.stored) store().SetInt("Credits", *c.stored);
        g_Score = c.score;
        stats->SaveData(false);
        EXPECT_EQ(store().GetType("Credits"), Store::Type::Int);
        EXPECT_EQ(store().GetInt("Credits"), c.credits);
    }
    // A level without a scoring manager earns nothing.
    GameplayStatistics::CurrentScore() = nullptr;
    store().SetInt("Credits", 7);
    stats->SaveData(false);
    EXPECT_EQ(store().GetInt("Credits"), 7);
}

TEST_F(GameplayStatisticsTest, FirstResultStartsATenEntryTableInTheStoredFormat) {
    store().SetInt("PrisonerNB", 7);
    g_Score = 1250.5f;
    stats->SaveData(false);

    // Compared as exact text, so member order, missing spaces and the way numbers are written
    // (1250.5, but 0 without decimals) are all fixed. One result and nine fillers make the ten
    // entries.
    std::string expected = R"({"HighsScores":[{"name":"PRISONER 0007","score":1250.5})";
    for (int i = 1; i < 10; ++i)
        expected += R"(,{"name":"-","score":0})";
    expected += "]}";
    EXPECT_EQ(store().GetString(kTable), expected);
    EXPECT_EQ(store().GetString("LastGameMode"), "normal");
    EXPECT_EQ(store().GetString("LastMap"), "NOVA_01");
}

// Four digits is a minimum: 7 is padded to 0007, and 12345 is kept whole.
TEST_F(GameplayStatisticsTest, EntryNamesCarryThePrisonerNumberWithFourDigits) {
    struct Case {
        std::optional<int32_t> prisoner;
        const char* name;
    };
    const Case cases[] = {{{}, "PRISONER 0000"},
                          {7, "PRISONER 0007"},
                          {123, "PRISONER 0123"},
                          {12345, "PRISONER 12345"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().DeleteAll();
        if (c.prisoner) store().SetInt("PrisonerNB", *c.prisoner);
        EXPECT_EQ(SaveResult(10.0f).front().name, c.name);
    }
}

TEST_F(GameplayStatisticsTest, TableKeepsTenBestAndExistingEntriesAheadOfEqualOnes) {
    for (float s : {50.0f, 10.0f, 90.0f, 30.0f, 70.0f, 20.0f, 80.0f, 40.0f, 60.0f, 100.0f})
        SaveResult(s);
    const auto ten = SaveResult(100.0f);  // the eleventh result: sorted, the bottom slot dropped
    ASSERT_EQ(ten.size(), 10u);
    std::vector<float> scores;
    for (const OneScore& e : ten)
        scores.push_back(e.score);
    EXPECT_EQ(scores, (std::vector<float>{100, 100, 90, 80, 70, 60, 50, 40, 30, 20}));

    // Equal scores keep the entries already there first; so a result equal to the bottom one
    // is the one dropped, and one lower than all ten leaves the table as it was.
    store().SetInt("PrisonerNB", 42);
    // The new prisoner number makes later results recognisable: had this 20 displaced the older
    // one, the names would differ although the scores did not.
    auto table = SaveResult(20.0f);
    EXPECT_EQ(table, ten);
    EXPECT_EQ(SaveResult(5.0f), ten);
    table = SaveResult(100.0f);
    // Two results of 100 are already in places 0 and 1, so the third lands in place 2.
    EXPECT_EQ(table[2].name, "PRISONER 0042");
    EXPECT_NE(table[0].name, "PRISONER 0042");
    EXPECT_NE(table[1].name, "PRISONER 0042");
}

TEST_F(GameplayStatisticsTest, EndlessModeHasItsOwnTable) {
    SaveResult(10.0f);
    // The mode is read from the store at the time of the save, so setting this key is enough to
    // switch tables.
    store().SetInt("EndlessActive", 1);
    const auto endless = SaveResult(30.0f, "NOVA_01_HighScore_endless");
    EXPECT_EQ(endless[0].score, 30.0f);
    EXPECT_EQ(endless[1].score, 0.0f);
    EXPECT_EQ(store().GetString("LastGameMode"), "endless");
    // The normal table did not see the endless result.
    const auto normal = HighScore::FromJson(store().GetString(kTable));
    ASSERT_TRUE(normal);
    EXPECT_EQ(normal->HighsScores[0].score, 10.0f);
    EXPECT_EQ(normal->HighsScores[1].score, 0.0f);
}

// Readable tables with fewer than ten entries are filled up, and the result is then sorted in: 3
// goes behind a stored 5, 8 goes ahead of it.
TEST_F(GameplayStatisticsTest, ShortStoredTablesArePaddedBeforeTheResultGoesIn) {
    struct Case {
        const char* stored;
        float score;
        std::vector<OneScore> expected;  // padded to ten with ("-", 0)
    };
    const Case cases[] = {
        {R"({"HighsScores":[]})", 3.0f, {{"PRISONER 0000", 3.0f}}},
        {R"({"HighsScores":[{"name":"A","score":5}]})",
         3.0f,
         {{"A", 5.0f}, {"PRISONER 0000", 3.0f}}},
        {R"({"HighsScores":[{"name":"A","score":5}]})",
         8.0f,
         {{"PRISONER 0000", 8.0f}, {"A", 5.0f}}},
        // other members and number forms are read as they come
        {R"({"v":2,"HighsScores":[{"score":7.25e1,"name":"B","x":null}]})",
         1.0f,
         {{"B", 72.5f}, {"PRISONER 0000", 1.0f}}},
        // an empty slot written as null is an empty entry, not a damaged table
        {R"({"HighsScores":[{"name":"A","score":5},null,null]})",
         3.0f,
         {{"A", 5.0f}, {"PRISONER 0000", 3.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        store().SetString(kTable, c.stored);
        std::vector<OneScore> expected = c.expected;
        // resize adds default entries, which equal the fillers ("-", 0).
        expected.resize(HighScore::kEntries);
        EXPECT_EQ(SaveResult(c.score), expected);
    }
    // Counted once over all cases: a short table is not a damaged one and must not be reported.
    EXPECT_EQ(log().Count(LogLevel::Warning), 0);
}

// A stored table that cannot be read is replaced by a new one holding just this result, with one
// warning that names the key, and the rest of the save goes on. The cases include broken syntax, a
// missing or repeated list, wrong types and a score too large for a float.
TEST_F(GameplayStatisticsTest, UnreadableStoredTableNeverCostsTheLevelsStatistics) {
    // Functions instead of texts, because the last case stores a number under the table's key.
    const std::vector<std::function<void(Store&)>> damaged = {
        [](Store& s) { s.SetString(kTable, "not json"); },
        [](Store& s) { s.SetString(kTable, R"({"HighsScores":[{"name":"A","score":5})"); },
        [](Store& s) { s.SetString(kTable, ""); },
        [](Store& s) { s.SetString(kTable, R"({"Scores":[]})"); },
        [](Store& s) { s.SetString(kTable, R"({"HighsScores":{"name":"A"}})"); },
        [](Store& s) { s.SetString(kTable, R"([{"name":"A","score":5}])"); },
        [](Store& s) { s.SetString(kTable, R"({"HighsScores":[{"name":7,"score":5}]})"); },
        [](Store& s) { s.SetString(kTable, R"({"HighsScores":[{"name":"A","score":"5"}]})"); },
        [](Store& s) { s.SetString(kTable, R"({"HighsScores":[{"name":"A"}]})"); },
        [](Store& s) { s.SetString(kTable, R"({"HighsScores":[{"name":"A","score":1e60}]})"); },
        [](Store& s) { s.SetString(kTable, R"({"HighsScores":[],"HighsScores":[]})"); },
        [](Store& s) { s.SetInt(kTable, 5); },  // a key of another type
    };
    for (size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "case " << i);
        store().DeleteAll();
        // Warnings of the case before would otherwise be counted in this one.
        log().Clear();
        damaged[i](store());
        store().Save();
        GameplayStatistics::SetValue("ArrowsShot", 4);

        const auto table = SaveResult(12.0f);

        const std::vector<std::string> warnings =
            gatehold::test::LoggedTexts(log(), LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(kTable), std::string::npos) << warnings[0];
        EXPECT_EQ(table, HighScore::StartingWith({"PRISONER 0000", 12.0f}).HighsScores);
        // The rest of the save went through and reached the disk.
        EXPECT_EQ(store().GetInt("LastArrowsShot"), 4);
        EXPECT_EQ(store().GetString("LastMap"), "NOVA_01");
        EXPECT_FALSE(store().HasPendingChanges());
    }
}

TEST_F(GameplayStatisticsTest, WithoutAStoreSaveDataWritesNothing) {
    GameplayStatistics::SetValue("ArrowsShot", 4);
    Store::SetCurrent(nullptr);
    stats->SaveData(true);
    Store::SetCurrent(&store());
    EXPECT_TRUE(log().Contains("Saving Stats", LogLevel::Info));
    // No key at all, not even a game count, though SaveData was asked for one.
    EXPECT_TRUE(store().Keys().empty());
}

TEST_F(GameplayStatisticsTest, DataNamesMatchTheStoredNames) {
    // Enemies count kills as EnemyID + "Killed"; each must be a statistic, or its "Last" key
    // would never be cleaned up.
    for (const char* id : {"Snicker", "Blobshead", "Brawler", "Deathdrop", "Flying"}) {
        StatisticsKeys key{};
        EXPECT_TRUE(platform::EnumParse(std::string(id) + "Killed", key)) << id;
        EXPECT_EQ(StatisticsKeyName(key), std::string(id) + "Killed");
    }
    StatisticsKeys hits{};
    ASSERT_TRUE(platform::EnumParse("EnemysHit", hits));
    // The number is pinned along with the name, so a renumbering of the enum fails here.
    EXPECT_EQ(static_cast<int>(hits), 19);
    // A value without a name gives an empty text instead of an error.
    EXPECT_EQ(StatisticsKeyName(static_cast<StatisticsKeys>(22)), "");

    GameplayStatistics::StatType type{};
    ASSERT_TRUE(platform::EnumParse("Float", type));
    EXPECT_EQ(static_cast<int>(type), 2);
    GamePlayMode mode{};
    ASSERT_TRUE(platform::EnumParse("endless", mode));
    EXPECT_EQ(GamePlayModeName(mode), "endless");
    EXPECT_EQ(platform::EnumName(GamePlayMode::normal), GamePlayModeName(GamePlayMode::normal));
}

}  // namespace
