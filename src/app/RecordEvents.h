// RecordEvents: writes the game's events into a run record, one line each, as they happen:
//
//   {"type":"wave","event":"begin"|"end","index":0,"endless":false}     (index is 0-based)
//   {"type":"spawn","id":812,"kind":"Enemy_Small","spawner":"west"}
//   {"type":"hit","id":812,"kind":"Enemy_Small","by":"player","weapon":"Projectile",
//    "damage":5,"health":3}
//   {"type":"kill","id":812,"kind":"Enemy_Small","by":"gate","weapon":null,"rewarded":false}
//   {"type":"gate","strength":18,"max":20}
//   {"type":"door","event":"broken"}
//   {"type":"level","event":"won"|"lost"}
//   {"type":"score","score":60,"change":10}
//   {"type":"money","money":80,"change":-25}
//   {"type":"save","event":"highscore","key":"NOVA_01_HighScore_normal","score":2467.5,"rank":1}
//   {"type":"save","event":"flag","key":"Locked_new_era","value":false}
//
// each after the "type", "t" and "frame" every record line has. "by" is "player", "tower",
// "door", "gate" or "unknown"; "weapon" names the weapon's kind or is null; "rank" is 0 for a
// result that did not enter the table.
#pragma once

#include "core/GameEvents.h"

namespace platform {
class RunRecord;
}

namespace app {

class RecordEvents final : public GameEventListener {
  public:
    explicit RecordEvents(platform::RunRecord& record) : m_Record(record) {}
    ~RecordEvents() override;
    RecordEvents(const RecordEvents&) = delete;
    RecordEvents& operator=(const RecordEvents&) = delete;

    bool Attach();
    void Detach();

    void OnWaveBegin(int wave, bool endless) override;
    void OnWaveEnd(int wave) override;
    void OnEnemySpawned(const EnemySpawnedEvent& e) override;
    void OnEnemyHit(const EnemyHitEvent& e) override;
    void OnEnemyKilled(const EnemyKilledEvent& e) override;
    void OnGateDamaged(float strength, float maxStrength) override;
    void OnDoorBroken() override;
    void OnLevelEnded(bool won) override;
    void OnScoreChanged(float score, float change) override;
    void OnMoneyChanged(float money, float change) override;
    void OnLevelSaved(const LevelSavedEvent& e) override;
    void OnFlagSaved(std::string_view key, bool value) override;

  private:
    platform::RunRecord& m_Record;
    bool m_Attached = false;
};

}  // namespace app
