// A run's kills by weapon, as the sweep's columns tell them apart.
#include <gtest/gtest.h>

#include "app/PlayCommand.h"
#include "app/balance/RunStats.h"

namespace {

using app::balance::PlannedRun;
using app::balance::RunStats;

// Builds a won game from a list of kills. The player's total is summed from the same list, so the
// two figures agree; the loop has to run before the list is moved away.
PlayResult PlayWithKills(std::vector<app::WeaponKills> kills) {
    PlayResult play;
    play.outcome = "won";
    for (const auto& k : kills)
        if (k.by == DamageSourceKind::Player) play.stats.enemies.killedByPlayer += k.kills;
    play.stats.kills = std::move(kills);
    return play;
}

TEST(RunStatsTest, KillsAreToldApartByTheWeaponThatDealtThem) {
    const PlannedRun planned{0, "nova", 0.5f, 1};
    const RunStats r =
        RunStats::FromPlay(planned, PlayWithKills({{DamageSourceKind::Player, "Projectile", 7},
                                                   {DamageSourceKind::Gate, "", 3},
                                                   {DamageSourceKind::Player, "ExplosiveArrow", 2},
                                                   {DamageSourceKind::Tower, "Tower_Canon", 4},
                                                   {DamageSourceKind::Player, "PhasicArrow", 1},
                                                   {DamageSourceKind::Door, "", 5}}));
    // The total takes in the player's kills alone: 7 + 2 + 1. The gate's 3, the tower's 4 and the
    // door's 5 stay out of it.
    EXPECT_EQ(r.kills, 10);
    EXPECT_EQ(r.killsBow, 7);
    // Both special arrows share this figure: 2 + 1.
    EXPECT_EQ(r.killsSpecial, 3);
    EXPECT_EQ(r.killsTower, 4);
    EXPECT_EQ(r.killsGun, 0) << "every player kill is an arrow's: no gun killed";
    EXPECT_EQ(r.killsUltimate, 0);
    ASSERT_EQ(r.killsByWeapon.size(), 6u);
    EXPECT_EQ(r.killsByWeapon[1].by, "gate");

    // A weapon not named yet leaves guns unknown, not wrongly 0; the ultimate's shots carry
    // their own name, so its kills are known.
    const RunStats other =
        RunStats::FromPlay(planned, PlayWithKills({{DamageSourceKind::Player, "Projectile", 7},
                                                   {DamageSourceKind::Player, "BulletShooter", 2},
                                                   {DamageSourceKind::Player, "Ultimate", 3}}));
    EXPECT_EQ(other.killsBow, 7);
    EXPECT_EQ(other.killsSpecial, 0);
    // Here the value is absent, unlike the first case, where it is present and 0.
    EXPECT_FALSE(other.killsGun);
    EXPECT_EQ(other.killsUltimate, 3);
    const std::string row = other.CsvRow();
    // The total of 12 is 7 + 2 + 3, so the unnamed weapon's kills still count. The unknown gun
    // figure is an empty cell between two commas, not a 0.
    EXPECT_NE(row.find(",12,7,0,0,,3,"), std::string::npos) << row;

    // The jsonl line keeps every weapon, so a merge loses none.
    std::string error;
    const auto back = RunStats::FromJson(other.ToJson(true), error);
    ASSERT_TRUE(back) << error;
    // Comparing whole rows shows that the absent gun figure survives the round trip too.
    EXPECT_EQ(back->CsvRow(), row);
    ASSERT_EQ(back->killsByWeapon.size(), 3u);
    EXPECT_EQ(back->killsByWeapon[1].weapon, "BulletShooter");
}

}  // namespace
