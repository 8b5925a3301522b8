// The sweep's lists as the command line gives them, and its shards.
#include <gtest/gtest.h>

#include <set>

#include "app/balance/SweepPlan.h"

namespace {

using app::balance::Shard;
using app::balance::SweepPlan;

TEST(SweepPlanTest, SkillListsAndRanges) {
    struct Case {
        const char* text;
        std::vector<float> skills;
    };
    // A range is first:last:step with the end included when a step lands on it. 0.2:0.5:0.2 stops
    // at 0.4 because the next step, 0.6, is past the end.
    const Case cases[] = {
        {"0.5", {0.5f}},
        {"0.3,0.9,1", {0.3f, 0.9f, 1.0f}},
        // Decimal steps reach the end and land on the decimals, not next to them.
        {"0.3:1.0:0.1", {0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f}},
        {"0:1:0.25", {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
        {"0.2:0.5:0.2", {0.2f, 0.4f}},
        {"0.1,0.5:0.6:0.1", {0.1f, 0.5f, 0.6f}},
    };
    for (const Case& c : cases) {
        std::vector<float> out;
        std::string error;
        EXPECT_TRUE(SweepPlan::ParseSkills(c.text, out, error)) << c.text << ": " << error;
        // The comparison is exact, so values built by adding 0.1 again and again could fail here
        // through accumulated rounding.
        EXPECT_EQ(out, c.skills) << c.text;
    }
}

TEST(SweepPlanTest, SeedListsAndRanges) {
    std::vector<uint32_t> out;
    std::string error;
    ASSERT_TRUE(SweepPlan::ParseSeeds("1..4,9", out, error)) << error;
    EXPECT_EQ(out, (std::vector<uint32_t>{1, 2, 3, 4, 9}));
    ASSERT_TRUE(SweepPlan::ParseSeeds("4294967295", out, error)) << error;
    // The list parsed before is gone: a parse replaces what the vector held.
    EXPECT_EQ(out, (std::vector<uint32_t>{4294967295u}));
}

TEST(SweepPlanTest, BadListsSayWhatIsWrong) {
    struct Case {
        bool skills;
        const char* text;
        const char* says;
    };
    // The expected text is a fragment of the message. Duplicates are looked for after ranges are
    // expanded, so 1..3,2 is refused, and 4294967296 is one more than a 32-bit seed can hold.
    const Case cases[] = {
        {true, "", "--skills is empty"},
        {true, "1:0.3:0.1", "the range '1:0.3:0.1' is empty"},
        {true, "1.5", "skill 1.5 is outside 0..1"},
        {true, "-0.1", "outside 0..1"},
        {true, "0.2:0.4:0", "step of '0.2:0.4:0' must be above 0"},
        {true, "0.5,0.5", "skill 0.5 is given twice"},
        {true, "nan", "neither a number"},
        {true, "0.5,", "'' is neither"},
        {false, "", "--seeds is empty"},
        {false, "5..1", "the range '5..1' is empty"},
        {false, "-1", "'-1' is neither a seed"},
        {false, "4294967296", "is neither a seed"},
        {false, "1..3,2", "seed 2 is given twice"},
    };
    for (const Case& c : cases) {
        std::string error;
        bool ok = true;
        if (c.skills) {
            std::vector<float> out;
            ok = SweepPlan::ParseSkills(c.text, out, error);
        } else {
            std::vector<uint32_t> out;
            ok = SweepPlan::ParseSeeds(c.text, out, error);
        }
        EXPECT_FALSE(ok) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
    }
}

// 2 levels, 3 skills and 5 seeds make 30 runs. Level changes slowest and seed fastest, so index 6
// = 1 * 5 + 1 is the second skill with the second seed.
TEST(SweepPlanTest, ShardsSplitTheSweepIntoDisjointSlicesInSweepOrder) {
    SweepPlan plan;
    plan.levels = {"nova", "one"};
    plan.skills = {0.3f, 0.6f, 0.9f};
    plan.seeds = {1, 2, 3, 4, 5};
    const auto all = plan.Runs();
    ASSERT_EQ(all.size(), 30u);
    EXPECT_EQ(all[0].level, "nova");
    EXPECT_EQ(all[6].skill, 0.6f);
    EXPECT_EQ(all[6].seed, 2u);
    EXPECT_EQ(all[29].level, "one");
    std::set<int> seen;
    // Shards count from 1. 30 runs don't divide evenly by 4, so the split must also place the
    // remainder.
    for (int k = 1; k <= 4; ++k) {
        int last = -1;
        for (const auto& r : plan.Runs(Shard{k, 4})) {
            EXPECT_GT(r.index, last) << "shard " << k << " keeps sweep order";
            last = r.index;
            EXPECT_TRUE(seen.insert(r.index).second) << "run " << r.index << " in two shards";
            // The index refers to the whole sweep even inside a shard; that is what lets separate
            // results be matched up again.
            EXPECT_EQ(r.seed, all[static_cast<size_t>(r.index)].seed);
        }
    }
    // No duplicates together with the full count proves that the shards cover the sweep
    // completely.
    EXPECT_EQ(seen.size(), all.size());

    Shard s;
    std::string error;
    // Covers a shard number above the count, a zero on either side, a missing or extra part, text
    // that is not a number, and an empty string.
    for (const char* bad : {"5/4", "0/4", "1/0", "2", "a/b", "1/2/3", ""})
        EXPECT_FALSE(SweepPlan::ParseShard(bad, s, error)) << bad;
    EXPECT_TRUE(SweepPlan::ParseShard("4/4", s, error));
}

TEST(SweepPlanTest, IdentityRoundTrips) {
    SweepPlan plan;
    plan.levels = {"nova"};
    plan.skills = {0.3f, 0.7f};
    plan.seeds = {1, 20};
    plan.gameSeconds = 40;
    plan.version = "0.1.0";
    std::string error;
    const auto back = SweepPlan::FromIdentity(plan.Identity(), error);
    ASSERT_TRUE(back) << error;
    // Comparing the identities covers what the text carries; the skills are compared once more as
    // floats, to show that no digits were lost in writing them.
    EXPECT_EQ(back->Identity(), plan.Identity());
    EXPECT_EQ(back->skills, plan.skills);
}

}  // namespace
