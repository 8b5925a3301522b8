// `gatehold scores [LEVEL] [--mode normal|endless]`: the store's high-score tables as ranked
// tables, one per level and mode: every table the store holds, or the tables of one level (by
// its tag or its scene's name). It only reads the store.
#pragma once

#include <iostream>

namespace CLI {
class App;
}

void AddScoresCommand(CLI::App& root, int& exitCode, std::ostream& out = std::cout,
                      std::ostream& err = std::cerr);
