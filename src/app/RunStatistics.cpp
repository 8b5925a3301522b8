/*
 * Builds the record of one level run from two sources: game events, which are counted as they
 * arrive, and values polled from the level's objects and statistics at each Observe. Every enemy
 * is followed from spawn to death through m_Alive, whose entries hold indexes into the lists of
 * m_Stats, so those lists may grow but must not be reordered or shortened. Spawns go to the wave
 * that is open, deaths to the wave the enemy spawned in, and score, money, shots and hits to the
 * latest wave, even after it has ended. Polled values are kept once the level is gone.
 */
#include "app/RunStatistics.h"

#include <algorithm>
#include <string_view>

#include "boss/BossDataStorage.h"
#include "core/GameplayStatistics.h"
#include "core/StatisticsKeys.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/FindObjects.h"
#include "towers/TowerDefault.h"
#include "towers/TowerHandler.h"
#include "waves/DoorManager.h"
#include "waves/WavesManagerTwo.h"

namespace app {

namespace {

int Stat(StatisticsKeys key) {
    return GameplayStatistics::GetIntValue(StatisticsKeyName(key));
}

// The kill counters count the deaths that pay their kill statistic.
int KillStatistics() {
    // Sums the counters whose key name ends in "Killed". The length test must come first: for a
    // name shorter than six characters, size() - 6 would wrap around and substr would throw.
    int total = 0;
    for (std::string_view name : kStatisticsKeyNames)
        if (name.size() >= 6 && name.substr(name.size() - 6) == "Killed")
            total += GameplayStatistics::GetIntValue(name);
    return total;
}

// Finds the entry with this name or appends a new one, so lists stay in order of first appearance.
// It returns an index and not a pointer because a later push_back may move the entries.
template <class T>
int IndexOf(std::vector<T>& list, std::string_view name, std::string T::*key) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].*key == name) return static_cast<int>(i);
    T entry{};
    entry.*key = std::string(name);
    list.push_back(std::move(entry));
    return static_cast<int>(list.size()) - 1;
}

// Source and weapon must both match, so the same weapon name under two kinds of source gives two
// entries. A new entry starts at 1, this kill included.
void CountKill(std::vector<WeaponKills>& kills, const DamageSource& by) {
    for (WeaponKills& k : kills)
        if (k.by == by.kind && k.weapon == by.weapon) {
            ++k.kills;
            return;
        }
    kills.push_back({by.kind, std::string(by.weapon), 1});
}

// Moves one enemy from alive to exactly one way of leaving, which keeps the tally balanced: 5
// spawned with 2 alive becomes 1 alive and one more kill. The spawn must already be counted in the
// same tally, or alive would go negative.
void CountDeath(EnemyTally& t, DamageSourceKind by) {
    --t.alive;
    switch (by) {
        case DamageSourceKind::Player:
            ++t.killedByPlayer;
            break;
        case DamageSourceKind::Tower:
            ++t.killedByTowers;
            break;
        case DamageSourceKind::Door:
            ++t.killedByDoor;
            break;
        case DamageSourceKind::Gate:
            ++t.reachedGate;
            break;
        case DamageSourceKind::Unknown:
            ++t.killedOther;
            break;
    }
}

}  // namespace

void EnemyTally::Add(const EnemyTally& o) {
    spawned += o.spawned;
    killedByPlayer += o.killedByPlayer;
    killedByTowers += o.killedByTowers;
    killedByDoor += o.killedByDoor;
    reachedGate += o.reachedGate;
    killedOther += o.killedOther;
    alive += o.alive;
}

// A percentage without an upper cap: 30 hits from 40 launches give 75, and 50 hits from 40 give
// 125. Without launches there is no value, which also avoids dividing by zero.
std::optional<float> RunStatistics::Precision() const {
    if (projectilesLaunched <= 0) return std::nullopt;
    return static_cast<float>(enemyHits) / static_cast<float>(projectilesLaunched) * 100.0f;
}

// Searches by the director's index, not by position in the list, and returns the first match. The
// pointer lasts only until another wave is added.
const WaveStats* RunStatistics::Wave(int index) const {
    for (const WaveStats& w : waves)
        if (w.index == index) return &w;
    return nullptr;
}

RunStatisticsCollector::RunStatisticsCollector() {
    m_Stats.waves.reserve(64);
    m_Alive.reserve(256);
}

RunStatisticsCollector::~RunStatisticsCollector() {
    Detach();
}

// The result is remembered so that Detach removes only a registration that succeeded, and calling
// Detach again does nothing.
bool RunStatisticsCollector::Attach() {
    m_Attached = GameEvents::AddListener(this);
    return m_Attached;
}

void RunStatisticsCollector::Detach() {
    if (m_Attached) GameEvents::RemoveListener(this);
    m_Attached = false;
}

double RunStatisticsCollector::Now() const {
    platform::Engine* e = platform::Engine::TryCurrent();
    // Without a running engine the time of the last Observe stands in.
    return e ? static_cast<double>(e->time().time) : m_Stats.time;
}

// The latest wave begun, ended or not. This is what gives money spent between two waves to the
// earlier one.
WaveStats* RunStatisticsCollector::Current() {
    return m_Stats.waves.empty() ? nullptr : &m_Stats.waves.back();
}

WaveStats* RunStatisticsCollector::Open() {
    return m_Open >= 0 ? &m_Stats.waves[static_cast<size_t>(m_Open)] : nullptr;
}

void RunStatisticsCollector::SeeLevel() {
    m_Stats.level = true;
}

void RunStatisticsCollector::OnWaveBegin(int wave, bool endless) {
    SeeLevel();
    // The span of the wave before ends here: its shots and hits are final.
    Observe(Now());
    // The new wave starts with the gate and totals as they stand now, so these fields hold real
    // values before its first Observe.
    WaveStats w;
    w.index = wave;
    w.endless = endless;
    w.startTime = Now();
    w.gateStrength = m_Stats.gateStrength;
    w.gateMax = m_Stats.gateMax;
    w.scoreTotal = m_Stats.score;
    w.moneyTotal = m_Stats.money;
    m_Stats.waves.push_back(std::move(w));
    // A wave still open at this point stays uncleared. Deaths of its enemies still reach it,
    // because their entries keep its index.
    m_Open = static_cast<int>(m_Stats.waves.size()) - 1;
    // Shots and hits of this wave's span count from here.
    m_ShotsBase = Stat(StatisticsKeys::ArrowsShot);
    m_HitsBase = Stat(StatisticsKeys::EnemysHit);
}

// Copies only the gate and the totals; it does not mark the wave as ended. Observe also calls it
// for the open wave, so a run stopped midway still has current values there.
void RunStatisticsCollector::CloseWave(WaveStats& w) {
    w.gateStrength = m_Stats.gateStrength;
    w.gateMax = m_Stats.gateMax;
    w.scoreTotal = m_Stats.score;
    w.moneyTotal = m_Stats.money;
}

void RunStatisticsCollector::OnWaveEnd(int wave) {
    WaveStats* w = Open();
    // An end is accepted only for the wave that is open; a repeated end or one for another wave
    // changes nothing.
    if (!w || w->index != wave) return;
    w->cleared = true;
    w->endTime = Now();
    CloseWave(*w);
    m_Open = -1;
}

void RunStatisticsCollector::OnEnemySpawned(const EnemySpawnedEvent& e) {
    // The wave's spawner index stays -1 unless a wave is open. It differs from runSpawner: a
    // spawner first seen in a later wave may be entry 3 of the run's list and entry 0 of the
    // wave's.
    Alive a{e.object, m_Open, -1, IndexOf(m_Stats.spawners, e.spawner, &SpawnerTally::spawner),
            IndexOf(m_Stats.kinds, e.kind, &KindTally::kind)};
    ++m_Stats.enemies.spawned;
    ++m_Stats.enemies.alive;
    ++m_Stats.spawners[static_cast<size_t>(a.runSpawner)].spawned;
    ++m_Stats.kinds[static_cast<size_t>(a.kind)].spawned;
    if (WaveStats* w = Open()) {
        a.spawner = IndexOf(w->spawners, e.spawner, &SpawnerTally::spawner);
        ++w->spawners[static_cast<size_t>(a.spawner)].spawned;
        ++w->enemies.spawned;
        ++w->enemies.alive;
    }
    // A pooled copy that comes back is a new enemy: a stale entry of it would be a fault of the
    // game (a death not told), and is replaced.
    for (Alive& known : m_Alive)
        if (known.object == e.object) {
            known = a;
            return;
        }
    m_Alive.push_back(a);
}

void RunStatisticsCollector::OnEnemyKilled(const EnemyKilledEvent& e) {
    const auto it = std::find_if(m_Alive.begin(), m_Alive.end(),
                                 [&](const Alive& a) { return a.object == e.object; });
    if (it == m_Alive.end()) return;  // not spawned while listening: it was never counted
    // Copied by value because the last entry is about to overwrite this slot. Removing that way
    // avoids shifting the rest, and the order of m_Alive does not matter as entries are found by
    // object.
    const Alive a = *it;
    *it = m_Alive.back();
    m_Alive.pop_back();

    CountDeath(m_Stats.enemies, e.by.kind);
    CountKill(m_Stats.kills, e.by);
    KindTally& kind = m_Stats.kinds[static_cast<size_t>(a.kind)];
    const bool reached = e.by.kind == DamageSourceKind::Gate;
    if (reached) {
        ++m_Stats.spawners[static_cast<size_t>(a.runSpawner)].reachedGate;
        ++kind.reachedGate;
    }
    if (e.by.kind == DamageSourceKind::Player) ++kind.killedByPlayer;
    // Enemies spawned outside any wave count only in the run's totals.
    if (a.wave < 0) return;
    // The wave of the spawn, not the current one: an enemy from the first wave killed during the
    // second is booked to the first, so each wave's tally stays balanced.
    WaveStats& w = m_Stats.waves[static_cast<size_t>(a.wave)];
    CountDeath(w.enemies, e.by.kind);
    CountKill(w.kills, e.by);
    if (reached && a.spawner >= 0) ++w.spawners[static_cast<size_t>(a.spawner)].reachedGate;
}

void RunStatisticsCollector::OnGateDamaged(float strength, float maxStrength) {
    SeeLevel();
    m_Stats.gateStrength = strength;
    m_Stats.gateMax = maxStrength;
}

void RunStatisticsCollector::OnDoorBroken() {
    m_Stats.doorBroken = true;
    m_Stats.doorBrokenTime = Now();
}

void RunStatisticsCollector::OnLevelEnded(bool won) {
    SeeLevel();
    // The first result stands, with its time; later ones are ignored.
    if (m_Stats.end != RunStatistics::End::None) return;
    m_Stats.end = won ? RunStatistics::End::Won : RunStatistics::End::Lost;
    m_Stats.endTime = Now();
}

void RunStatisticsCollector::OnScoreChanged(float score, float change) {
    m_Stats.score = score;
    if (WaveStats* w = Current()) w->score += change;
}

void RunStatisticsCollector::OnMoneyChanged(float money, float change) {
    m_Stats.money = money;
    WaveStats* w = Current();
    // Spending arrives as a negative change and is stored as a positive sum: -50 adds 50 to
    // moneySpent.
    if (change >= 0) {
        m_Stats.moneyEarned += change;
        if (w) w->moneyEarned += change;
    } else {
        m_Stats.moneySpent -= change;
        if (w) w->moneySpent -= change;
    }
}

void RunStatisticsCollector::OnLevelSaved(const LevelSavedEvent& e) {
    m_Stats.highScoreTable = std::string(e.table);
    m_Stats.highScoreRank = e.rank;
    m_Stats.savedScore = e.score;
}

void RunStatisticsCollector::OnFlagSaved(std::string_view key, bool value) {
    (value ? m_Stats.flagsSet : m_Stats.flagsReset).emplace_back(key);
}

void RunStatisticsCollector::ObserveTowers() {
    // Reached only after Observe has seen a director or a door, so the single search does not run
    // before a level is there.
    if (!m_TowersSearched) {
        // Build points are level objects present from its start: found once.
        m_TowersSearched = true;
        for (TowerHandler* p : platform::FindObjectsOfType<TowerHandler>())
            m_TowerPoints.emplace_back(p);
        m_Stats.towerPoints = static_cast<int>(m_TowerPoints.size());
    }
    if (GameplayStatistics::Instance()) {
        m_Stats.towersBuilt = Stat(StatisticsKeys::TurretsCreated);
        m_Stats.towersEvolved =
            Stat(StatisticsKeys::TowerSlowCreated) + Stat(StatisticsKeys::TowerPhasiqueCreated) +
            Stat(StatisticsKeys::TowerSniperCreated) + Stat(StatisticsKeys::TowerCanonCreated);
    }
    // Recomputed from the towers at each call. Points that are gone, have no tower or are of type
    // VoidOne add nothing; towers at levels 2, 1 and 0 give 3.
    int levels = 0;
    for (const auto& ref : m_TowerPoints)
        if (const TowerHandler* p = ref.Get())
            if (const TowerDefault* t = p->m_CurrentTower.Get();
                t && p->m_TowerType != TowerTypes::VoidOne)
                levels += t->m_CurrentLevel;
    // Levels only go up; a point left with the level keeps what it had bought.
    m_Stats.towerUpgrades = std::max(m_Stats.towerUpgrades, levels);
}

void RunStatisticsCollector::OnUltimateBegan(std::string_view) {
    ++m_Stats.ultimatesUsed;
}

void RunStatisticsCollector::OnBossDamaged(const BossDamagedEvent& e) {
    m_Stats.boss.present = true;
    m_Stats.boss.health = e.healthLeft;
    // Blows are grouped by part, source and weapon together, so one weapon striking two parts has
    // two entries.
    for (BossDamage& d : m_Stats.boss.damage)
        if (d.part == e.part && d.by == e.by.kind && d.weapon == e.by.weapon) {
            d.damage += e.damage;
            ++d.hits;
            return;
        }
    m_Stats.boss.damage.push_back(
        {std::string(e.part), e.by.kind, std::string(e.by.weapon), e.damage, 1});
}

void RunStatisticsCollector::OnWeakPointBroken(std::string_view kind) {
    m_Stats.boss.present = true;
    ++m_Stats.boss.weakPointsBroken;
    for (auto& [k, n] : m_Stats.boss.broken)
        if (k == kind) {
            ++n;
            return;
        }
    m_Stats.boss.broken.emplace_back(std::string(kind), 1);
}

void RunStatisticsCollector::OnTowerKnockedOut(float) {
    ++m_Stats.boss.towersKnockedOut;
}

void RunStatisticsCollector::OnBossDied() {
    m_Stats.boss.present = true;
    m_Stats.boss.killed = true;
    m_Stats.boss.killedTime = Now();
}

void RunStatisticsCollector::Observe(double now) {
    // Set before the early return below, so the time advances even when no level is loaded.
    m_Stats.time = now;
    const bool director = WavesManagerTwo::m_Instance != nullptr;
    if (!m_Door) m_Door = platform::FindFirstObjectOfType<DoorManager>();
    const DoorManager* door = m_Door.Get();
    if (!director && !door) return;  // no level loaded: before it, or after it was left
    SeeLevel();
    if (door) {
        m_Stats.gateStrength = door->m_Health;
        m_Stats.gateMax = door->m_Maxhealth;
    }
    if (!m_Boss) m_Boss = platform::FindFirstObjectOfType<BossDataStorage>();
    if (const BossDataStorage* boss = m_Boss.Get()) {
        m_Stats.boss.present = true;
        m_Stats.boss.maxHealth = boss->m_BossMaxHP;
        m_Stats.boss.health = boss->m_BossCurrentHP;
    }
    // Once the statistics object is gone, the last values read remain.
    if (GameplayStatistics::Instance()) {
        m_Stats.ultimateSeconds = GameplayStatistics::GetFloatValue(
            StatisticsKeyName(StatisticsKeys::TimeUltimateActive));
        m_Stats.projectilesLaunched = Stat(StatisticsKeys::ArrowsShot);
        m_Stats.specialArrowsShot = Stat(StatisticsKeys::SpecialArrowShot);
        m_Stats.enemyHits = Stat(StatisticsKeys::EnemysHit);
        m_Stats.soulsShot = Stat(StatisticsKeys::SoulsShot);
        m_Stats.killStatistics = KillStatistics();
        if (WaveStats* w = Current()) {
            // The counters run for the whole level, so the wave's share is the difference: a base
            // of 120 and a count of 150 give 30 shots.
            w->shots = m_Stats.projectilesLaunched - m_ShotsBase;
            w->hits = m_Stats.enemyHits - m_HitsBase;
        }
    }
    ObserveTowers();
    // Comes after the gate was refreshed above, so the open wave gets this call's values.
    if (WaveStats* w = Open()) CloseWave(*w);
}

}  // namespace app
