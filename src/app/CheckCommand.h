// `gatehold check [DIR]`: validates all content (scenes, templates, records) and prints every
// error as "file: /json/pointer: message".
#pragma once

#include <iostream>

namespace CLI {
class App;
}

// Adds `check [DIR]` to `root` (DIR: the content root, by default the built-in content). The
// action sets `exitCode`: 0 when the content is sound (after a one-line summary), 1 when any
// error was found, 2 when DIR is not a directory. Reports go to `out`, usage errors to `err`.
void AddCheckCommand(CLI::App& root, int& exitCode, std::ostream& out = std::cout,
                     std::ostream& err = std::cerr);
