// `gatehold play`: loads the base scene and a world scene (a level by its tag, or any scene by
// name), runs headless frames with a pilot playing, and reports. A level run ends when the
// level's end sequence has left it (the scene change happened) or at the game-time bound.
#pragma once

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "app/AutoPilot.h"
#include "app/LevelReport.h"

namespace CLI {
class App;
}
namespace platform {
class ConsoleLogSink;
}

struct PlayOptions {
    static constexpr float kSceneSeconds = 20.0f;    // default bound of a scene run
    static constexpr float kLevelSeconds = 1800.0f;  // default bound of a level run
    // The largest bound: about 116 days of game time, far past any soak and far below what the
    // engine's clocks resolve.
    static constexpr double kMaxSeconds = 1e7;

    std::string scene;           // empty: the level's scene, or DEMO
    std::string level;           // a LevelTagID name; empty: no level
    std::string pilot = "idle";  // auto, idle or none
    float skill = 0.8f;
    std::string content;  // empty: the built-in content
    double seconds = 0;   // 0: the default bound for a scene or a level
    uint32_t seed = 1;
    std::string dataDir;
    std::string record;
    int snapshotEvery = 9;
    bool stats = false;
    bool quiet = false;
};

// What a run leaves for a caller that runs it in-process (the balance worker): the level's own
// statistics, read from the game while it ran, never from the printed report.
struct PlayResult {
    std::string outcome = "timeout";  // won, lost, timeout, quit
    int64_t frames = 0;
    double gameTime = 0;  // s
    app::LevelReport level;
    app::AutoPilotReport pilot;
};

// Runs one headless session and returns the exit code (0: the run ended normally). `result`,
// when given, receives the run's statistics.
int RunPlay(const PlayOptions& options, const std::vector<std::string>& args, std::ostream& out,
            std::ostream& err, PlayResult* result = nullptr);

// `args` is the whole command line (written to the run record).
void AddPlayCommand(CLI::App& root, int& exitCode, const std::vector<std::string>& args,
                    platform::ConsoleLogSink& console);
