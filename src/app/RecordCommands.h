// `gatehold show RECORD` and `gatehold diff A B`: run records made readable.
//
// show prints a record as a timeline a person reads in a terminal: scene changes, waves with a
// summary when they end, spawns, kills (with what they paid), enemies that reached the gate with
// the gate's strength, the door, the level's end, what it saved, warnings and errors, and the end
// line. Hits, info logs, sounds and vibration are left out unless asked for.
//
// diff compares two records line by line and tells the first frame where they diverge and what
// differs there (for snapshots, which objects and which of their members). The run lines'
// settings (seed, version, args; their "output" members set aside) are told apart first but do
// not count: it exits 0 when the frames are the same, 1 when they diverge, 2 when a record
// cannot be read.
#pragma once

#include <iostream>

namespace CLI {
class App;
}

void AddRecordCommands(CLI::App& root, int& exitCode, std::ostream& out = std::cout,
                       std::ostream& err = std::cerr);
