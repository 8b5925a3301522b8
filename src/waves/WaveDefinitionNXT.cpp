/*
 * Turns an authored level definition into spawn records, row delays and soul bags. WaveAt, GridAt
 * and HasRow resolve wave, spawner and row in that order and log what is missing, and the queries
 * then fall back to an empty result or a default delay. A pass through a wave needs its bag from
 * GetSoulManager first and hands that same bag to GetSpawnValueFor row by row, since each spawned
 * enemy draws one entry. IsKind decides both what spawns and what is counted, so the bag holds an
 * entry for each draw.
 */
#include "waves/WaveDefinitionNXT.h"

#include <algorithm>
#include <cmath>

#include "platform/data/Reflect.h"
#include "platform/math/Math.h"
#include "platform/runtime/Log.h"

namespace {
using platform::DataNode;
using platform::LoadContext;

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

std::string Where(int wave, const std::string& spawner) {
    return "Wave " + std::to_string(wave) + ", spawner " + Quoted(spawner);
}

// Without kinds the range would read "0 to -1", so that case has its own wording.
std::string KindRange(int kinds) {
    return kinds == 0 ? "the definition has no enemy kinds"
                      : "the definition has " + std::to_string(kinds) + " (0 to " +
                            std::to_string(kinds - 1) + ")";
}
}  // namespace

// Both lists grow in step, because a kind is usable only when its index exists in each.
WaveDefinitionNXT::WaveDefinitionNXT() {
    for (const DefaultKind& kind : kDefaultKinds) {
        m_AvailableEnemies.emplace_back(kind.poolID);
        m_EnemiesStats.emplace_back();
    }
}

// The shorter list decides: 5 pools with 3 statistics give 3 kinds, so cells naming kinds 3 and 4
// are skipped instead of reading past the end.
int WaveDefinitionNXT::KindCount() const {
    return static_cast<int>(std::min(m_AvailableEnemies.size(), m_EnemiesStats.size()));
}

// The pointer leads into m_Waves and holds until that vector is changed.
const WaveObject* WaveDefinitionNXT::WaveAt(int wave) const {
    if (wave >= 0 && wave < static_cast<int>(m_Waves.size()))
        return &m_Waves[static_cast<size_t>(wave)];
    Debug::LogError("Wave definition has no wave " + std::to_string(wave) + " (" +
                    std::to_string(m_Waves.size()) + (m_Waves.size() == 1 ? " wave)" : " waves)"));
    return nullptr;
}

const SpawnerSubWave* WaveDefinitionNXT::GridAt(int wave, const WaveObject& w,
                                                const std::string& spawner) const {
    if (const SpawnerSubWave* grid = w.m_Spawners.Find(spawner)) return grid;
    Debug::LogError("Wave " + std::to_string(wave) + " has no spawner " + Quoted(spawner));
    return nullptr;
}

namespace {
bool HasRow(int wave, const std::string& spawner, const SpawnerSubWave& grid, int row) {
    if (row >= 0 && row < static_cast<int>(grid.m_WavesRows.size())) return true;
    const size_t rows = grid.m_WavesRows.size();
    Debug::LogError(Where(wave, spawner) + ": no row " + std::to_string(row) + " (" +
                    std::to_string(rows) + (rows == 1 ? " row)" : " rows)"));
    return false;
}
}  // namespace

// Multiplies the base statistics of each cell's kind by the wave's multipliers. Souls are drawn in
// lane order and skipped cells draw none, so the order in which rows are requested decides which
// enemy gets which soul.
std::span<const EnemySpawningValues> WaveDefinitionNXT::GetSpawnValueFor(
    int _wave, const std::string& _spawner, int _row, SoulSpawnManager& _manager,
    std::vector<EnemySpawningValues>& buffer) const {
    const WaveObject* w = WaveAt(_wave);
    const SpawnerSubWave* grid = w ? GridAt(_wave, *w, _spawner) : nullptr;
    // A missing wave also leaves the grid null, so past this line both pointers are set.
    if (!grid || !HasRow(_wave, _spawner, *grid, _row)) return {};
    const std::vector<int>& cells = grid->m_WavesRows[static_cast<size_t>(_row)].m_EnemiesInLine;
    // Lane positions are fractions of this width: were it 9, lane 3 would lie at about 0.33.
    const float width = static_cast<float>(w->LaneWidth());
    size_t lanes = cells.size();
    if (lanes > static_cast<size_t>(WaveRow::kMaxCells)) {
        // Loading cuts such rows; a row built otherwise is cut here.
        Debug::LogError(Where(_wave, _spawner) + ", row " + std::to_string(_row) + ": " +
                        std::to_string(lanes) + " cells; only the first " +
                        std::to_string(WaveRow::kMaxCells) + " spawn");
        lanes = static_cast<size_t>(WaveRow::kMaxCells);
    }
    // Counts the records filled by this call; the buffer may still hold more from an earlier,
    // wider row.
    size_t n = 0;
    for (size_t lane = 0; lane < lanes; ++lane) {
        const int kind = cells[lane];
        if (kind == WaveRow::kEmptyCell) continue;
        if (!IsKind(kind)) {
            Debug::LogError(Where(_wave, _spawner) + ", row " + std::to_string(_row) + ", lane " +
                            std::to_string(lane) + ": no enemy kind " + std::to_string(kind) +
                            "; " + KindRange(KindCount()) + "; the cell is skipped");
            continue;
        }
        // Filled in place: the records' pool names reuse the buffer's strings.
        if (n == buffer.size()) buffer.emplace_back();
        // This may be a used record, so every field has to be assigned below; one left out would
        // keep an earlier enemy's value.
        EnemySpawningValues& v = buffer[n++];
        const EnemyLevelValues& stats = m_EnemiesStats[static_cast<size_t>(kind)];
        v.m_Object = m_AvailableEnemies[static_cast<size_t>(kind)];
        v.m_Health = stats.Health * w->m_EnemyHPMultiplier;
        v.m_Speed = stats.Speed * w->m_EnemySpeedMultilpier;
        // Rounded down to whole money: 15 at a multiplier of 1.5 gives 22. An amount of 1 at 0.5
        // becomes 0, which the record defines as paying the enemy's health.
        v.m_Money = static_cast<int>(
            std::floor(w->m_EnemyMoneyMultiplier * static_cast<float>(stats.MoneyAmount)));
        // Lanes count every cell, empty ones included.
        v.m_SpawnPercent = static_cast<float>(lane) / width;
        v.m_BonusType = _manager.TryGetType();
    }
    // The span ends after the n fresh records, so stale ones behind them stay out of sight.
    return {buffer.data(), n};
}

// Runs the buffer version on a new vector, so the same checks, log entries and soul draws apply.
std::vector<EnemySpawningValues> WaveDefinitionNXT::GetSpawnValueFor(
    int _wave, const std::string& _spawner, int _row, SoulSpawnManager& _manager) const {
    std::vector<EnemySpawningValues> buffer;
    const auto row = GetSpawnValueFor(_wave, _spawner, _row, _manager, buffer);
    buffer.resize(row.size());
    return buffer;
}

// Falls back in steps: without the wave the fixed default is answered, and without the spawner,
// the row or a usable delay, the wave's own m_DelayBetweenSpawn.
float WaveDefinitionNXT::GetDelayAfterRow(int _wave, const std::string& _spawner, int _row) const {
    const WaveObject* w = WaveAt(_wave);
    if (!w) return WaveObject::kDefaultDelayBetweenSpawn;
    const SpawnerSubWave* grid = GridAt(_wave, *w, _spawner);
    if (!grid || !HasRow(_wave, _spawner, *grid, _row)) return w->m_DelayBetweenSpawn;
    if (_row >= static_cast<int>(grid->m_inBetweenLinesDelays.size())) {
        Debug::LogError(Where(_wave, _spawner) + ": no delay for row " + std::to_string(_row) +
                        "; the wave's delay is used");
        return w->m_DelayBetweenSpawn;
    }
    const float delay = grid->m_inBetweenLinesDelays[static_cast<size_t>(_row)];
    if (delay < 0) {
        Debug::LogError(Where(_wave, _spawner) + ", row " + std::to_string(_row) +
                        ": negative delay " + platform::format::General(delay) +
                        "; the wave's delay is used");
        return w->m_DelayBetweenSpawn;
    }
    // Zero stands for "not set": with a wave delay of 2, a stored 0 waits 2 seconds and a stored
    // 0.5 waits 0.5.
    return delay == 0 ? w->m_DelayBetweenSpawn : delay;
}

SoulSpawnManager WaveDefinitionNXT::GetSoulManager(int _wave) const {
    SoulSpawnManager bag;
    const WaveObject* w = WaveAt(_wave);
    if (!w) return bag;
    // A count of 3 puts three entries of that kind in the bag. The check on count also matters for
    // the cast, as a negative number would become a huge size_t.
    for (const auto& [kind, count] : w->m_SoulsInWave)
        if (count > 0 && kind != BonusType::none)
            bag.m_Bonuses.insert(bag.m_Bonuses.end(), static_cast<size_t>(count), kind);
    // Padding sets the odds: 4 souls for 20 enemies leave 16 entries of none. With more souls than
    // enemies nothing is padded, and the shuffle decides which ones are drawn.
    bag.Scramble(GetTotalEnemiesInWave(_wave));
    return bag;
}

int WaveDefinitionNXT::GetTotalEnemiesInWave(int _wave) const {
    const WaveObject* w = WaveAt(_wave);
    if (!w) return 0;
    // Cells of unknown kinds are skipped when their row spawns, so they draw no soul either.
    int total = 0;
    for (const auto& [spawner, grid] : w->m_Spawners)
        for (const WaveRow& row : grid.m_WavesRows)
            for (int kind : row.m_EnemiesInLine)
                if (IsKind(kind)) ++total;
    return total;
}

void EnemyLevelValues::Reflect(platform::Registrar<EnemyLevelValues>& r) {
    r.Field("Health", &EnemyLevelValues::Health, {0, 1e6});
    r.Field("Speed", &EnemyLevelValues::Speed, {0, 100});
    r.Field("MoneyAmount", &EnemyLevelValues::MoneyAmount, {0, 1e6});
}

namespace {
// Gives a report an enclosing node to point at when the member itself is absent from the data.
const DataNode& Or(const DataNode& node, const DataNode& fallback) {
    return node.IsMissing() ? fallback : node;
}

// Kind indices can only be checked against the whole definition; the spawner names against the
// level's spawners, which a record does not know (the director checks those when it starts).
void ValidateDefinition(WaveDefinitionNXT& def, const DataNode& node, LoadContext& ctx) {
    const size_t pools = def.m_AvailableEnemies.size(), stats = def.m_EnemiesStats.size();
    if (pools != stats)
        ctx.Tolerated(Or(node.Member("m_EnemiesStats"), node),
                      std::to_string(pools) + " enemy pools but " + std::to_string(stats) +
                          " base statistics; a kind needs both to spawn");
    // With lists of unequal length a cell can name an existing pool and still be reported, because
    // kinds are counted by the shorter list.
    const int kinds = def.KindCount();
    const DataNode waves = node.Member("m_Waves");
    for (size_t w = 0; w < def.m_Waves.size(); ++w) {
        const DataNode spawners = waves[w].Member("m_Spawners");
        for (const auto& [key, grid] : def.m_Waves[w].m_Spawners) {
            const DataNode rows = spawners.Member(key).Member("m_WavesRows");
            for (size_t r = 0; r < grid.m_WavesRows.size(); ++r) {
                const DataNode cells = rows[r].Member("m_EnemiesInLine");
                const std::vector<int>& line = grid.m_WavesRows[r].m_EnemiesInLine;
                for (size_t i = 0; i < line.size(); ++i) {
                    const int kind = line[i];
                    if (kind == WaveRow::kEmptyCell || (kind >= 0 && kind < kinds)) continue;
                    // The cell is reported but keeps its value; GetSpawnValueFor passes over it
                    // when the row spawns.
                    ctx.Tolerated(Or(cells[i], node), "no enemy kind " + std::to_string(kind) +
                                                          "; " + KindRange(kinds) +
                                                          "; the cell is skipped");
                }
            }
        }
    }
}
}  // namespace

void WaveDefinitionNXT::Reflect(platform::Registrar<WaveDefinitionNXT>& r) {
    GATEHOLD_FIELDS(r, m_Waves, m_AvailableEnemies, m_EnemiesStats);
    r.Validate(&ValidateDefinition);
}
