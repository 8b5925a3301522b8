// StatisticsKeys: the statistics the game counts during a level. A value's name is the
// statistic's name in the in-level tables and in the store (the running total under the name,
// the last level's value under "Last" + name), so names never change once players have saved.
// Kill counters are composed at run time (EnemyID + "Killed") and match the *Killed names here.
// `TowersCreated` and `TutoSpecialArrowComplete` have no counter; they are listed so that their
// "Last" keys are cleaned up like the others, and readers of them get 0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

enum class StatisticsKeys : int32_t {
    TimeUltimateActive = 0,
    TurretsCreated = 1,
    VoidOneCreated = 2,
    TowerSlowCreated = 3,
    TowerPhasiqueCreated = 4,
    TowerSniperCreated = 5,
    TowerCanonCreated = 6,
    TimesTeleported = 7,
    TurretsUpgraded = 8,
    TowersCreated = 9,
    BlobsheadKilled = 10,
    BrawlerKilled = 11,
    SnickerKilled = 12,
    DeathdropKilled = 13,
    ChargedArrowTime = 14,
    ArrowsShot = 15,
    SpecialArrowShot = 16,
    SoulsShot = 17,
    BowGrabbed = 18,
    EnemysHit = 19,
    TutoSpecialArrowComplete = 20,
    FlyingKilled = 21,
};

// Every name, in value order (index = value). Data names of the enum come from this table too.
inline constexpr std::array<std::string_view, 22> kStatisticsKeyNames = {
    "TimeUltimateActive",
    "TurretsCreated",
    "VoidOneCreated",
    "TowerSlowCreated",
    "TowerPhasiqueCreated",
    "TowerSniperCreated",
    "TowerCanonCreated",
    "TimesTeleported",
    "TurretsUpgraded",
    "TowersCreated",
    "BlobsheadKilled",
    "BrawlerKilled",
    "SnickerKilled",
    "DeathdropKilled",
    "ChargedArrowTime",
    "ArrowsShot",
    "SpecialArrowShot",
    "SoulsShot",
    "BowGrabbed",
    "EnemysHit",
    "TutoSpecialArrowComplete",
    "FlyingKilled",
};

// The statistic's name ("ArrowsShot"); empty for a value outside the enum.
// Registers the keys' names as the enum's data names (core's registration function does).
void RegisterStatisticsKeys();

constexpr std::string_view StatisticsKeyName(StatisticsKeys key) {
    const auto index = static_cast<size_t>(key);
    return index < kStatisticsKeyNames.size() ? kStatisticsKeyNames[index] : std::string_view();
}
