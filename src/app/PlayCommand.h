// `gatehold play`: loads the base scene and a world scene, runs headless frames, and reports.
#pragma once

#include <iostream>
#include <string>
#include <vector>

namespace CLI {
class App;
}
namespace platform {
class ConsoleLogSink;
}

struct PlayOptions {
    std::string scene = "DEMO";
    std::string content;  // empty: the built-in content
    float seconds = 20.0f;
    uint32_t seed = 1;
    std::string dataDir;
    std::string record;
    int snapshotEvery = 9;
    bool stats = false;
    bool quiet = false;
};

// Runs one headless session and returns the exit code (0: the run ended normally).
int RunPlay(const PlayOptions& options, const std::vector<std::string>& args, std::ostream& out,
            std::ostream& err);

// `args` is the whole command line (written to the run record).
void AddPlayCommand(CLI::App& root, int& exitCode, const std::vector<std::string>& args,
                    platform::ConsoleLogSink& console);
