// Content that explains itself, from the same field tables the loader uses:
//
//   gatehold list scenes|levels|templates|records|sounds|types [--content DIR]
//   gatehold describe TYPE [--content DIR]     fields, their kinds and defaults, what the type
//                                              references and what references it
//   gatehold schema [DIR] [--content DIR]      JSON Schema files of scenes, templates and each
//                                              record type (see ContentSchema), and the editor
//                                              settings that map content folders to them
#pragma once

#include <iostream>

namespace CLI {
class App;
}

void AddContentCommands(CLI::App& root, int& exitCode, std::ostream& out = std::cout,
                        std::ostream& err = std::cerr);
