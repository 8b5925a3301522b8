#include "waves/SpawnerSubWave.h"

#include <string>

#include "platform/data/Reflect.h"
#include "platform/math/Math.h"

void SpawnerSubWave::AddLine() {
    // A grid whose lists were out of step is put back in step first, so the new row gets its own
    // delay and not a stray one.
    m_inBetweenLinesDelays.resize(m_WavesRows.size(), 0.0f);
    m_WavesRows.push_back(WaveRow{std::vector<int>(kLineWidth, WaveRow::kEmptyCell)});
    m_inBetweenLinesDelays.push_back(0.0f);
}

void SpawnerSubWave::RemoveLineAt(int index) {
    if (index < 0 || index >= static_cast<int>(m_WavesRows.size())) return;
    m_WavesRows.erase(m_WavesRows.begin() + index);
    if (index < static_cast<int>(m_inBetweenLinesDelays.size()))
        m_inBetweenLinesDelays.erase(m_inBetweenLinesDelays.begin() + index);
}

void WaveRow::Reflect(platform::Registrar<WaveRow>& r) {
    GATEHOLD_FIELDS(r, m_EnemiesInLine);
}

namespace {
using platform::DataNode;
using platform::LoadContext;

const DataNode& Or(const DataNode& node, const DataNode& fallback) {
    return node.IsMissing() ? fallback : node;
}

constexpr float kMaxDelay = 3600;

std::string Count(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The spawning routine serves one delay per row: a missing delay would end it early and an extra
// one would never be served, so both are set right here (and reported). Negative delays mean
// nothing; they become 0, the wave's own delay.
void ValidateSubWave(SpawnerSubWave& grid, const DataNode& node, LoadContext& ctx) {
    const DataNode delays = node.Member("m_inBetweenLinesDelays");
    const size_t rows = grid.m_WavesRows.size();
    const DataNode rowNodes = node.Member("m_WavesRows");
    for (size_t r = 0; r < rows; ++r) {
        std::vector<int>& cells = grid.m_WavesRows[r].m_EnemiesInLine;
        if (cells.size() <= static_cast<size_t>(WaveRow::kMaxCells)) continue;
        ctx.Tolerated(Or(rowNodes[r].Member("m_EnemiesInLine"), node),
                      Count(cells.size(), "cell", "cells") + " in a row; at most " +
                          std::to_string(WaveRow::kMaxCells) + " are used");
        cells.resize(static_cast<size_t>(WaveRow::kMaxCells));
    }
    for (size_t i = 0; i < grid.m_inBetweenLinesDelays.size() && i < rows; ++i) {
        float& delay = grid.m_inBetweenLinesDelays[i];
        if (delay < 0) {
            ctx.Tolerated(Or(delays[i], node), "negative delay " +
                                                   platform::format::General(delay) +
                                                   "; 0 is used (the wave's delay)");
            delay = 0;
        } else if (!(delay <= kMaxDelay)) {
            ctx.Tolerated(Or(delays[i], node),
                          "delay " + platform::format::General(delay) + " is above an hour; " +
                              platform::format::General(kMaxDelay) + " is used");
            delay = kMaxDelay;
        }
    }
    if (grid.m_inBetweenLinesDelays.size() != rows) {
        ctx.Tolerated(Or(delays, node),
                      Count(rows, "row", "rows") + " but " +
                          Count(grid.m_inBetweenLinesDelays.size(), "delay", "delays") +
                          "; each row has one delay (missing ones are 0, the wave's delay; extra "
                          "ones are dropped)");
        grid.m_inBetweenLinesDelays.resize(rows, 0.0f);
    }
}
}  // namespace

void SpawnerSubWave::Reflect(platform::Registrar<SpawnerSubWave>& r) {
    GATEHOLD_FIELDS(r, m_WavesRows, m_inBetweenLinesDelays);
    r.Validate(&ValidateSubWave);
}
