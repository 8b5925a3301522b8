// GameEvents: what happens in a level, told to whoever listens at the moment it happens: waves
// beginning and ending, enemies spawning, being hit and dying (and by what), the gate losing
// strength and its door breaking, the level's end, score and money changes, what the end of
// the level saved, the ultimate, and the boss's fight (blows, weak points, towers, death). The
// program's report, its run record and tests listen; the game never does, and listening
// changes nothing in a run.
//
// Game code announces through the static functions below; each costs a loop over at most
// kMaxListeners pointers and allocates nothing. Texts passed as string_view (enemy kinds,
// spawner names, weapon names, store keys) are only valid during the call: a listener that keeps
// one copies it. Listeners are called on the main thread, inside the frame; they must not change
// game state, add or remove listeners, or throw.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// Who dealt a blow to an enemy. New weapons (towers, guns, the ultimate) answer one of these
// kinds with their own weapon name, so readers need no change to count them.
enum class DamageSourceKind : uint8_t {
    Unknown,  // nothing that says what it is (a test, a scripted blow)
    Player,   // the player's weapons: arrows, bullets, explosives, the ultimate
    Tower,    // a tower's weapon
    Door,     // the gate's door blowing up
    Gate,     // the gate striking down an enemy that walked into it
};

// "unknown", "player", "tower", "door", "gate".
std::string_view DamageSourceName(DamageSourceKind kind);

struct DamageSource {
    DamageSourceKind kind = DamageSourceKind::Unknown;
    // The weapon's kind within `kind` ("Projectile", "ExplosiveArrow", a tower's type); empty
    // when there is none. Must be text that outlives the enemy's life (type names, constants).
    std::string_view weapon;
};

// Anything that deals damage and can say what it is: damaged enemies look for one on the
// object that sent the blow, or its parents.
class IDamageSource {
  public:
    virtual ~IDamageSource() = default;
    virtual DamageSource GetDamageSource() const = 0;
};

namespace platform {
class Transform;
}
// The source of a blow sent from `from`: the IDamageSource on its object or its parents
// (inactive ones included); an unknown source when there is none or `from` is null.
DamageSource DamageSourceOf(const platform::Transform* from);

struct EnemySpawnedEvent {
    uint64_t object = 0;       // the enemy's object id, as in run records
    std::string_view kind;     // its EnemyID
    std::string_view spawner;  // the spawner's identifier
};

struct EnemyHitEvent {
    uint64_t object = 0;
    std::string_view kind;
    DamageSource by;
    float damage = 0;
    float healthLeft = 0;  // at or below 0 for the killing blow
};

struct EnemyKilledEvent {
    uint64_t object = 0;
    std::string_view kind;
    // The last blow's source. An enemy that reached the gate is the gate's, whatever struck it.
    DamageSource by;
    bool rewarded = false;  // its death paid score and money (the player's kill)
    bool counted = false;   // its death counted in the kill statistics (+"Killed")
};

// What the end of a level wrote to the store that a player would want to hear about.
struct LevelSavedEvent {
    std::string_view table;  // the high-score key
    float score = 0;
    int rank = 0;  // 1-based place of this result in the table; 0: it did not enter it
};

// A blow on the boss: on its body, on a weak point, or the extra damage of a weak point
// breaking.
struct BossDamagedEvent {
    std::string_view part;  // "body", "weakpoint" or "break"
    DamageSource by;        // what dealt the blow (the player's weapon for a break)
    float damage = 0;
    float healthLeft = 0;
};

class GameEventListener {
  public:
    virtual ~GameEventListener() = default;
    // `wave` is the director's 0-based index (it counts on without end in endless mode).
    virtual void OnWaveBegin(int wave, bool endless) {
        (void)wave;
        (void)endless;
    }
    virtual void OnWaveEnd(int wave) { (void)wave; }
    virtual void OnEnemySpawned(const EnemySpawnedEvent& e) { (void)e; }
    virtual void OnEnemyHit(const EnemyHitEvent& e) { (void)e; }
    virtual void OnEnemyKilled(const EnemyKilledEvent& e) { (void)e; }
    // The gate's strength after an arrival cost it (below 0 once the door is broken).
    virtual void OnGateDamaged(float strength, float maxStrength) {
        (void)strength;
        (void)maxStrength;
    }
    virtual void OnDoorBroken() {}
    virtual void OnLevelEnded(bool won) { (void)won; }
    virtual void OnScoreChanged(float score, float change) {
        (void)score;
        (void)change;
    }
    virtual void OnMoneyChanged(float money, float change) {
        (void)money;
        (void)change;
    }
    virtual void OnLevelSaved(const LevelSavedEvent& e) { (void)e; }
    // The ultimate began (`kind`: its UltType's name) and ended.
    virtual void OnUltimateBegan(std::string_view kind) { (void)kind; }
    virtual void OnUltimateEnded() {}
    virtual void OnBossDamaged(const BossDamagedEvent& e) { (void)e; }
    // `kind`: "Head", "HandLeft" or "HandRight".
    virtual void OnWeakPointBroken(std::string_view kind) { (void)kind; }
    // The boss's blow knocked a tower out for `seconds`.
    virtual void OnTowerKnockedOut(float seconds) { (void)seconds; }
    virtual void OnBossDied() {}
    // A lock or unlock key of the store changed value at the level's end (`key` now holds
    // `value`): a level unlocked, endless mode unlocked.
    virtual void OnFlagSaved(std::string_view key, bool value) {
        (void)key;
        (void)value;
    }
};

class GameEvents {
  public:
    static constexpr size_t kMaxListeners = 4;

    // False when kMaxListeners are already listening. Adding one twice adds it once.
    static bool AddListener(GameEventListener* listener);
    static void RemoveListener(GameEventListener* listener);

    static void WaveBegin(int wave, bool endless) {
        Each([&](GameEventListener& l) { l.OnWaveBegin(wave, endless); });
    }
    static void WaveEnd(int wave) {
        Each([&](GameEventListener& l) { l.OnWaveEnd(wave); });
    }
    static void EnemySpawned(const EnemySpawnedEvent& e) {
        Each([&](GameEventListener& l) { l.OnEnemySpawned(e); });
    }
    static void EnemyHit(const EnemyHitEvent& e) {
        Each([&](GameEventListener& l) { l.OnEnemyHit(e); });
    }
    static void EnemyKilled(const EnemyKilledEvent& e) {
        Each([&](GameEventListener& l) { l.OnEnemyKilled(e); });
    }
    static void GateDamaged(float strength, float maxStrength) {
        Each([&](GameEventListener& l) { l.OnGateDamaged(strength, maxStrength); });
    }
    static void DoorBroken() {
        Each([&](GameEventListener& l) { l.OnDoorBroken(); });
    }
    static void LevelEnded(bool won) {
        Each([&](GameEventListener& l) { l.OnLevelEnded(won); });
    }
    static void ScoreChanged(float score, float change) {
        Each([&](GameEventListener& l) { l.OnScoreChanged(score, change); });
    }
    static void MoneyChanged(float money, float change) {
        Each([&](GameEventListener& l) { l.OnMoneyChanged(money, change); });
    }
    static void LevelSaved(const LevelSavedEvent& e) {
        Each([&](GameEventListener& l) { l.OnLevelSaved(e); });
    }
    static void FlagSaved(std::string_view key, bool value) {
        Each([&](GameEventListener& l) { l.OnFlagSaved(key, value); });
    }

    static void UltimateBegan(std::string_view kind) {
        Each([&](GameEventListener& l) { l.OnUltimateBegan(kind); });
    }
    static void UltimateEnded() {
        Each([&](GameEventListener& l) { l.OnUltimateEnded(); });
    }
    static void BossDamaged(const BossDamagedEvent& e) {
        Each([&](GameEventListener& l) { l.OnBossDamaged(e); });
    }
    static void WeakPointBroken(std::string_view kind) {
        Each([&](GameEventListener& l) { l.OnWeakPointBroken(kind); });
    }
    static void TowerKnockedOut(float seconds) {
        Each([&](GameEventListener& l) { l.OnTowerKnockedOut(seconds); });
    }
    static void BossDied() {
        Each([&](GameEventListener& l) { l.OnBossDied(); });
    }

  private:
    template <class Fn>
    static void Each(Fn&& fn) {
        for (GameEventListener* l : s_Listeners)
            if (l) fn(*l);
    }
    static inline std::array<GameEventListener*, kMaxListeners> s_Listeners{};
};
