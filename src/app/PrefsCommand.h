// `gatehold prefs`: inspects and edits the save store, so players can reset progress and testers
// can unlock levels.
#pragma once

#include <iostream>

namespace CLI {
class App;
}

// Adds `prefs [--data-dir DIR] list | get KEY | set KEY int|float|string VALUE | delete KEY |
// reset` to `root`. The action that runs sets `exitCode`: 0 on success, 1 when the key is
// missing or the store cannot be opened or saved, 2 on a bad type or value (the store is then
// left untouched). Listings and values go to `out`, one-line errors to `err`.
void AddPrefsCommand(CLI::App& root, int& exitCode, std::ostream& out = std::cout,
                     std::ostream& err = std::cerr);
