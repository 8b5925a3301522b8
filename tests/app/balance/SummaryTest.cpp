// The summary's figures on small, hand-checked tables.
#include <gtest/gtest.h>

#include <sstream>

#include "app/balance/Summary.h"

namespace {

using app::balance::PlannedRun;
using app::balance::RunStats;
using app::balance::Summary;
using app::balance::WaveStats;

TEST(SummaryTest, WilsonIntervalOnKnownTables) {
    struct Case {
        int k, n;
        double low, high;
    };
    // Published 95 % Wilson score intervals.
    const Case cases[] = {
        {0, 10, 0.0, 0.2775}, {10, 20, 0.2993, 0.7007}, {10, 10, 0.7225, 1.0},
        {1, 1, 0.2065, 1.0},  {17, 20, 0.6396, 0.9476},
    };
    for (const Case& c : cases) {
        const auto i = Summary::Wilson(c.k, c.n);
        // The tolerance is half a unit in the fourth decimal, the precision of the table.
        EXPECT_NEAR(i.low, c.low, 5e-5) << c.k << "/" << c.n;
        EXPECT_NEAR(i.high, c.high, 5e-5) << c.k << "/" << c.n;
    }
    // With no games nothing is known about the rate, so the interval is the whole range from 0 to
    // 1 and no division by zero takes place.
    const auto none = Summary::Wilson(0, 0);
    EXPECT_EQ(none.low, 0.0);
    EXPECT_EQ(none.high, 1.0);
}

TEST(SummaryTest, QuartilesInterpolateBetweenSortedValues) {
    // The first quartile lies at position 0.25 * 3 = 0.75 in the sorted values, so it is 1 + 0.75
    // * 2 = 2.5. The third lies at 2.25 and gives 5 + 0.25 * 2 = 5.5.
    const auto q = Summary::QuartilesOf({7, 1, 3, 5});  // sorted 1 3 5 7
    EXPECT_DOUBLE_EQ(q.q1, 2.5);
    EXPECT_DOUBLE_EQ(q.median, 4);
    EXPECT_DOUBLE_EQ(q.q3, 5.5);
    const auto one = Summary::QuartilesOf({9});
    EXPECT_DOUBLE_EQ(one.q1, 9);
    EXPECT_DOUBLE_EQ(one.q3, 9);
}

// Builds a completed run whose gates list holds the gate strength after each wave, against a full
// strength of 20. Waves count from 1, and the seed is the index plus one.
RunStats MakeRun(int index, float skill, const char* outcome, std::vector<float> gates,
                 float score) {
    RunStats r;
    r.planned = PlannedRun{index, "nova", skill, static_cast<uint32_t>(index + 1)};
    r.outcome = outcome;
    r.gateMax = 20;
    r.score = score;
    for (size_t i = 0; i < gates.size(); ++i) {
        WaveStats w;
        w.wave = static_cast<int>(i) + 1;
        w.gate = gates[i];
        w.earned = 10;
        r.waves.push_back(w);
    }
    return r;
}

TEST(SummaryTest, GroupsCountOutcomesAndFindTheHardestWave) {
    // Two skills make two groups: four runs at 0.5 and one at 0.9.
    std::vector<RunStats> runs = {
        MakeRun(0, 0.5f, "won", {20, 18, 10}, 100),
        MakeRun(1, 0.5f, "lost", {16, 8, 0}, 50),
        MakeRun(2, 0.5f, "timeout", {20}, 10),
        RunStats::Failed(PlannedRun{3, "nova", 0.5f, 4}, "crashed (signal 6, SIGABRT)"),
        MakeRun(4, 0.9f, "won", {20, 20, 20}, 300),
    };
    const Summary s = Summary::Of(runs);
    ASSERT_EQ(s.groups.size(), 2u);
    EXPECT_EQ(s.runs, 5);
    EXPECT_EQ(s.failed, 1);
    const auto& g = s.groups[0];
    EXPECT_EQ(g.runs, 4);
    EXPECT_EQ(g.won, 1);
    EXPECT_EQ(g.lost, 1);
    EXPECT_EQ(g.timeout, 1);
    EXPECT_EQ(g.failed, 1);
    // A failed run is no game: the rate is of the three completed runs, a timeout not won.
    EXPECT_DOUBLE_EQ(g.winRate, 1.0 / 3.0);
    EXPECT_NEAR(g.win.low, Summary::Wilson(1, 3).low, 1e-12);
    // The median of 10, 50 and 100, the scores of the completed runs.
    EXPECT_DOUBLE_EQ(g.score.median, 50);
    // Losses: wave 1 (0 + 4 + 0) / 3, wave 2 (2 + 8) / 2, wave 3 (8 + 8) / 2.
    ASSERT_EQ(g.waves.size(), 3u);
    // The timeout ended after one wave, so two runs are left to average for wave 2.
    EXPECT_EQ(g.waves[1].runs, 2);
    EXPECT_DOUBLE_EQ(g.waves[0].loss, 4.0 / 3.0);
    EXPECT_DOUBLE_EQ(g.waves[1].loss, 5);
    // A wave's loss is the drop from the strength before it. The won run loses 0, 2 and 8, the
    // lost one 4, 8 and 8, so wave 3 has the highest average.
    EXPECT_EQ(g.hardestWave, 3);
    EXPECT_DOUBLE_EQ(g.hardestLoss, 8);
    EXPECT_DOUBLE_EQ(g.waves[2].gate.median, 5);
    EXPECT_EQ(s.groups[1].hardestWave, 0) << "no gate lost: no hardest wave";

    std::ostringstream table;
    s.PrintTable(table);
    EXPECT_NE(table.str().find("33.3%"), std::string::npos) << table.str();
    EXPECT_NE(table.str().find("wave 3 (-8)"), std::string::npos) << table.str();
}

// An average is given just when each run of the group knows its figure: bows give (4 + 6) / 2 = 5.
// Averaging the towers over the one run that knows would pass a partial figure off as the group's.
TEST(SummaryTest, KillsOfAWeaponNoRunCouldTellStayUnknown) {
    std::vector<RunStats> runs = {MakeRun(0, 0.5f, "won", {20}, 1),
                                  MakeRun(1, 0.5f, "won", {20}, 1)};
    runs[0].killsBow = 4;
    runs[1].killsBow = 6;
    runs[0].killsTower = 2;  // the other run could not tell
    const Summary s = Summary::Of(runs);
    const auto& g = s.groups[0];
    ASSERT_TRUE(g.killsBow);
    EXPECT_DOUBLE_EQ(*g.killsBow, 5);
    EXPECT_FALSE(g.killsTower);
    EXPECT_FALSE(g.killsSpecial);
}

}  // namespace
