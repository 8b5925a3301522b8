// RunStatistics: what happened in one level run, per wave and in all, counted from the game's own
// events (GameEvents: spawns, blows, deaths and what dealt them, the gate, score, money, what the
// level's end saved) and its own statistics (GameplayStatistics: shots, hits, souls). The
// program's report, its --report-json and the balancing sweep all read this one structure, in
// process; nothing here is parsed back from text.
//
// Every enemy that spawned has left in exactly one way, so for a wave and for the run:
//     spawned == killedByPlayer + killedByTowers + killedByDoor + reachedGate + killedOther + alive
// (EnemyTally::Balanced), where `alive` counts those still alive when the run stopped. Kills are
// also kept by source and weapon, so new weapons (tower kinds, guns, the ultimate) show up under
// their own names without a change here. A level with a boss also keeps the boss's fight: the
// damage it took by part and weapon, the weak points broken, the towers it knocked out and
// whether it died.
//
// Towers are counted from the level's statistics (built, evolved) and the build points as they
// stand (levels bought by upgrades).
//
// A wave runs from the first tick of its countdown to its true end (its last enemy gone). Score
// and money count from a wave's countdown to the next wave's (money spent between waves belongs
// to the wave before); what comes before the first wave is only in the run's totals.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/GameEvents.h"
#include "platform/object/Object.h"

class BossDataStorage;
class DoorManager;
class TowerHandler;

namespace app {

// The ways enemies left, one count each.
struct EnemyTally {
    int spawned = 0;
    int killedByPlayer = 0;
    int killedByTowers = 0;
    int killedByDoor = 0;  // the door's explosion
    int reachedGate = 0;   // walked into the gate (and were struck down by it)
    int killedOther = 0;   // by blows of no known source
    int alive = 0;         // still alive when the wave or run was last looked at

    int Left() const {
        return killedByPlayer + killedByTowers + killedByDoor + reachedGate + killedOther;
    }
    bool Balanced() const { return spawned == Left() + alive; }
    void Add(const EnemyTally& o);
};

// Kills by one weapon: the source's kind and the weapon's name ("" when the source has none, as
// the gate and the door).
struct WeaponKills {
    DamageSourceKind by = DamageSourceKind::Unknown;
    std::string weapon;
    int kills = 0;
};

struct SpawnerTally {
    std::string spawner;
    int spawned = 0;
    int reachedGate = 0;  // the spawner's leaks
};

struct KindTally {
    std::string kind;  // the enemy's EnemyID
    int spawned = 0;
    int killedByPlayer = 0;
    int reachedGate = 0;
};

struct WaveStats {
    int index = 0;  // the director's 0-based index; people read index + 1
    bool endless = false;
    double startTime = 0;  // game seconds at the countdown's first tick
    double endTime = 0;    // at the true end; valid when cleared
    bool cleared = false;  // truly ended
    EnemyTally enemies;
    std::vector<SpawnerTally> spawners;  // in order of first spawn
    std::vector<WeaponKills> kills;      // in order of first kill
    // The gate when the wave ended (or when the run stopped).
    float gateStrength = 0;
    float gateMax = 0;
    // Earned in this wave's span, and the level's totals when the wave ended (or the run stopped).
    float score = 0;
    float moneyEarned = 0;
    float moneySpent = 0;
    float scoreTotal = 0;
    float moneyTotal = 0;
    // The player's projectile launches and hits on enemies in the wave's span.
    int shots = 0;
    int hits = 0;

    double Duration(double now) const { return (cleared ? endTime : now) - startTime; }
};

// Damage dealt to the boss on one part ("body", "weakpoint", "break") by one weapon.
struct BossDamage {
    std::string part;
    DamageSourceKind by = DamageSourceKind::Unknown;
    std::string weapon;
    float damage = 0;
    int hits = 0;
};

struct BossStats {
    bool present = false;  // the level has a boss
    float maxHealth = 0;
    float health = 0;  // as it stood last (below 0 once dead)
    bool killed = false;
    double killedTime = 0;
    int weakPointsBroken = 0;
    std::vector<std::pair<std::string, int>> broken;  // by weak point kind, in order of first
    int towersKnockedOut = 0;
    std::vector<BossDamage> damage;  // in order of first blow
};

struct RunStatistics {
    enum class End { None, Won, Lost };

    bool level = false;  // a level was played (its gate or wave director was seen)
    End end = End::None;
    double endTime = 0;       // game seconds when the level ended (won or lost)
    double time = 0;          // game seconds when the statistics were last brought up to date
    bool doorBroken = false;  // the gate's strength ran out once
    double doorBrokenTime = 0;

    std::vector<WaveStats> waves;
    EnemyTally enemies;              // the whole run, waves and outside them
    std::vector<WeaponKills> kills;  // the whole run
    std::vector<KindTally> kinds;    // by enemy kind, in order of first spawn
    std::vector<SpawnerTally> spawners;

    float score = 0;
    float money = 0;  // held at the end
    float moneyEarned = 0;
    float moneySpent = 0;
    float gateStrength = 0;
    float gateMax = 0;

    // Towers: the level's build points, plain towers built, evolutions bought, and the levels
    // bought since (upgrades), as the towers stand.
    int towerPoints = 0;
    int towersBuilt = 0;    // TurretsCreated
    int towersEvolved = 0;  // the Tower<kind>Created counters
    int towerUpgrades = 0;

    // The ultimate: how often it began, and how long it ran (TimeUltimateActive).
    int ultimatesUsed = 0;
    float ultimateSeconds = 0;
    BossStats boss;

    // The level's own statistics, read while it lived (they die with its scene).
    int projectilesLaunched = 0;  // ArrowsShot: arrows, child arrows, bullets, rays
    int specialArrowsShot = 0;    // SpecialArrowShot
    int enemyHits = 0;            // EnemysHit
    int soulsShot = 0;            // SoulsShot
    int killStatistics = 0;       // the sum of the <EnemyID>Killed counters
    // enemyHits / projectilesLaunched x 100, as the store's "LastPrecision"; none without shots.
    std::optional<float> Precision() const;

    // What the level's end saved.
    std::string highScoreTable;  // the store key; "" when nothing was saved
    int highScoreRank = 0;       // 1-based; 0: not in the table
    float savedScore = 0;
    std::vector<std::string> flagsSet;    // keys the end turned to true (endless unlocks)
    std::vector<std::string> flagsReset;  // keys the end turned to false (level locks opened)

    const WaveStats* Wave(int index) const;
};

// Builds RunStatistics from the game's events while it listens (between Attach and Detach) and
// from the level's statistics at each Observe, which the program calls after every frame.
class RunStatisticsCollector final : public GameEventListener {
  public:
    RunStatisticsCollector();
    ~RunStatisticsCollector() override;
    RunStatisticsCollector(const RunStatisticsCollector&) = delete;
    RunStatisticsCollector& operator=(const RunStatisticsCollector&) = delete;

    // False when no listener slot is free.
    bool Attach();
    void Detach();

    // Copies what dies with the level (its statistics) and the alive counts, at game time `now`.
    void Observe(double now);
    const RunStatistics& stats() const { return m_Stats; }

    void OnWaveBegin(int wave, bool endless) override;
    void OnWaveEnd(int wave) override;
    void OnEnemySpawned(const EnemySpawnedEvent& e) override;
    void OnEnemyKilled(const EnemyKilledEvent& e) override;
    void OnGateDamaged(float strength, float maxStrength) override;
    void OnDoorBroken() override;
    void OnLevelEnded(bool won) override;
    void OnScoreChanged(float score, float change) override;
    void OnMoneyChanged(float money, float change) override;
    void OnLevelSaved(const LevelSavedEvent& e) override;
    void OnFlagSaved(std::string_view key, bool value) override;
    void OnUltimateBegan(std::string_view kind) override;
    void OnBossDamaged(const BossDamagedEvent& e) override;
    void OnWeakPointBroken(std::string_view kind) override;
    void OnTowerKnockedOut(float seconds) override;
    void OnBossDied() override;

  private:
    struct Alive {
        uint64_t object;
        int wave;     // index into m_Stats.waves, -1 outside any wave
        int spawner;  // index into the wave's spawners
        int runSpawner;
        int kind;
    };
    WaveStats* Current();  // the wave whose span it is, if any
    WaveStats* Open();     // the wave begun and not yet ended, if any
    void SeeLevel();
    void ObserveTowers();
    void CloseWave(WaveStats& w);
    double Now() const;

    RunStatistics m_Stats;
    std::vector<Alive> m_Alive;
    platform::Ref<DoorManager> m_Door;
    platform::Ref<BossDataStorage> m_Boss;
    std::vector<platform::Ref<TowerHandler>> m_TowerPoints;
    bool m_TowersSearched = false;
    int m_Open = -1;
    int m_ShotsBase = 0, m_HitsBase = 0;  // the level's counters when the current span began
    bool m_Attached = false;
};

}  // namespace app
