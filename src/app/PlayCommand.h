// `gatehold play`: loads the base scene and a world scene (a level by its tag, or any scene by
// name), runs headless frames with a pilot playing, and reports. A level run ends when the
// level's end sequence has left it (the scene change happened) or at the game-time bound.
//
// Without a level or a scene it plays the whole game from start-up, as a player would: the base
// scene's switcher starts the intro, and the run goes through the hub and the levels the pilot
// launches. --campaign ends that run once every level is won and the hub is back.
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
    static constexpr float kGameSeconds = 7200.0f;   // default bound of a run of the whole game

    std::string scene;           // empty: the level's scene, or the whole game
    std::string level;           // a LevelTagID name; empty: no level
    bool campaign = false;       // the whole game until every level is won
    std::string mode;            // normal or endless: the level's mode; empty: as the store says
    int waves = 0;               // endless: stop once this many waves are cleared; 0: no bound
    std::string pilot = "idle";  // auto, idle or none
    float skill = 0.8f;
    std::string content;  // empty: the built-in content
    float seconds = 0;    // 0: the default bound for a scene or a level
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
