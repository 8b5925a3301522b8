// One spawner's grid in one wave: rows of lane cells, each row with the delay served after it.
#pragma once

#include "platform/data/TypeInfo.h"

#include <vector>

// One line of enemies that spawns at once across the spawner's segment; cell i is lane i.
struct WaveRow {
    static void Reflect(platform::Registrar<WaveRow>& r);
    static constexpr int kEmptyCell = -1;
    // The most cells a row may have: a row spawns all its enemies in one frame, and far wider
    // rows would stall the frame (cells past this are skipped and reported).
    static constexpr int kMaxCells = 64;

    // -1 is an empty cell; any other value is an enemy kind index of the wave definition.
    std::vector<int> m_EnemiesInLine;
};

struct SpawnerSubWave {
    static void Reflect(platform::Registrar<SpawnerSubWave>& r);
    // The lanes of a row that authoring adds.
    static constexpr int kLineWidth = 9;

    std::vector<WaveRow> m_WavesRows;
    // Seconds after each row, at the row's index; 0 means the wave's own delay.
    std::vector<float> m_inBetweenLinesDelays;

    // Appends a row of empty cells and its delay of 0, keeping one delay per row.
    void AddLine();
    // Removes the row and its delay; an index outside the grid changes nothing.
    void RemoveLineAt(int index);
};
