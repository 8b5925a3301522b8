// GameplayStatistics: what the player does during one level (kills, hits, shots, souls, towers,
// teleports, ultimate time), counted by statistic name, and the end-of-level save that folds it
// into the store: running totals, the "Last" copies the hub's boards show, the hit percentage,
// credits from the score and the level's high-score table.
//
// One component per level scene, destroyed with it: SaveData adds every in-level value to the
// totals again, so a component that outlived its level would count that level twice. Names are
// StatisticsKeyName values or composed names (EnemyID + "Killed"). The static operations act on
// the instance and do nothing (or read 0 / false) when there is none. Counting an existing name
// allocates nothing, so per-frame increments (charged-arrow time) are free of heap work.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/Singleton.h"
#include "platform/data/OrderedMap.h"

class GameplayStatistics : public Singleton<GameplayStatistics> {
  public:
    static void Reflect(platform::Registrar<GameplayStatistics>& r);
    // How a tutorial check reads a statistic.
    enum class StatType : int32_t { Bool = 0, Int = 1, Float = 2 };

    // Where SaveData takes the current score from. Unset, the score is 0, as it is for a level
    // without a scoring manager. The scoring manager installs its GetCurretnScore here.
    using ScoreSource = float (*)();
    // The score the statistics save, installed by the scoring manager; one per engine.
    static ScoreSource& CurrentScore();

    static void SetValue(std::string_view _valueName, int32_t _value);
    static void SetValue(std::string_view _valueName, float _value);
    static void SetValue(std::string_view _valueName, bool _value);
    // An absent value starts at `_value`.
    static void IncrementValue(std::string_view _valueName, int32_t _value);
    static void IncrementValue(std::string_view _valueName, float _value);
    static int32_t GetIntValue(std::string_view _valueName);
    static float GetFloatValue(std::string_view _valueName);
    static bool GetBoolValue(std::string_view _valueName);

    // The end of a level, won or lost: totals, "Last" keys, games, precision, credits, the
    // high-score entry, "LastGameMode" and "LastMap", then one save. Nothing is written without
    // a current store.
    void SaveData(bool incrementGames);
    // "Credits" grows by the current score rounded to the nearest integer, halves to even;
    // durable at the next save (SaveData's own).
    void SaveCredits();

  private:
    platform::OrderedMap<std::string, int32_t> _intValues;
    platform::OrderedMap<std::string, float> _floatValues;
    platform::OrderedMap<std::string, bool> _boolValues;
};
