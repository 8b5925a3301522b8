// FlagCheckGameplayStat: passes once the current level's statistic reaches its amount: true
// (Bool), at least iAmount (Int) or at least fAmount (Float). An absent statistic reads 0 or
// false. Latches.
#pragma once

#include <cstdint>

#include "core/GameplayStatistics.h"
#include "core/StatisticsKeys.h"
#include "tutorial/FlagCheck.h"

class FlagCheckGameplayStat : public FlagCheck {
  public:
    static void Reflect(platform::Registrar<FlagCheckGameplayStat>& r);

    StatisticsKeys KeysToCheck = StatisticsKeys::ArrowsShot;
    GameplayStatistics::StatType StatisticType = GameplayStatistics::StatType::Int;
    int32_t iAmount = 0;
    float fAmount = 0;

    bool PerformCheck() override;
};
