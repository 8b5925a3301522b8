/*
 * Compares one gameplay statistic with the amount set in the data, and keeps the pass once
 * reached.
 */
#include "tutorial/FlagCheckGameplayStat.h"

#include "platform/data/Reflect.h"

void FlagCheckGameplayStat::Reflect(platform::Registrar<FlagCheckGameplayStat>& r) {
    r.Base<FlagCheck>();
    GATEHOLD_FIELDS(r, KeysToCheck, StatisticType, iAmount, fAmount);
}

bool FlagCheckGameplayStat::PerformCheck() {
    // After the pass the statistic is no longer read, so a later drop or reset does not undo it.
    if (isCleared) return true;
    const std::string_view name = StatisticsKeyName(KeysToCheck);
    switch (StatisticType) {
        case GameplayStatistics::StatType::Bool:
            isCleared = GameplayStatistics::GetBoolValue(name);
            break;
        // With iAmount 10, a value of 9 fails and 10 passes.
        case GameplayStatistics::StatType::Int:
            isCleared = GameplayStatistics::GetIntValue(name) >= iAmount;
            break;
        case GameplayStatistics::StatType::Float:
            isCleared = GameplayStatistics::GetFloatValue(name) >= fAmount;
            break;
    }
    return isCleared;
}
