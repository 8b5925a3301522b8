// `gatehold play`: loads the base scene and a world scene (a level by its tag, or any scene by
// name), runs headless frames with a pilot playing, and reports. A level run ends when the
// level's end sequence has left it (the scene change happened), at the game-time bound, or when
// the process is asked to stop (SIGINT, SIGTERM: the frame under way finishes, the partial report
// is printed, the record ends with "quit", the store is saved and the exit code is 130).
//
// Without a level or a scene it plays the whole game from start-up, as a player would: the base
// scene's switcher starts the intro, and the run goes through the hub and the levels the pilot
// launches. --campaign ends that run once every level is won and the hub is back.
#pragma once

#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/AutoPilot.h"
#include "app/RunStatistics.h"

namespace CLI {
class App;
}
namespace platform {
class ConsoleLogSink;
class Engine;
namespace xr {
class InputSource;
}
}  // namespace platform

struct PlayOptions {
    static constexpr float kSceneSeconds = 20.0f;    // default bound of a scene run
    static constexpr float kLevelSeconds = 1800.0f;  // default bound of a level run
    // The largest bound: about 116 days of game time, far past any soak and far below what the
    // engine's clocks resolve.
    static constexpr double kMaxSeconds = 1e7;
    static constexpr float kGameSeconds = 7200.0f;  // default bound of a run of the whole game

    std::string scene;           // empty: the level's scene, or the whole game
    std::string level;           // a LevelTagID name; empty: no level
    bool campaign = false;       // the whole game until every level is won
    int waves = 0;               // endless: stop once this many waves are cleared; 0: no bound
    bool gateHolds = false;      // soak runs: the gate takes no damage, so waves always end
    std::string pilot = "idle";  // auto, idle or none
    float skill = 0.8f;
    bool pilotTeleports = false;  // the autopilot takes the teleport points in turn
    std::string mode;             // normal or endless; empty: as the store says ("EndlessActive")
    std::string content;          // empty: the built-in content
    double seconds = 0;           // 0: the default bound for a scene or a level
    uint32_t seed = 1;
    std::string dataDir;
    bool freshStore = false;  // a store in memory: nothing read, nothing kept
    std::string record;
    int snapshotEvery = 9;
    std::string reportJson;
    std::string expect;  // won, lost or timeout; empty: any outcome is fine
    bool stats = false;
    bool quiet = false;
    bool progress = false;  // a progress line on standard error
    // The autopilot takes the headset off at this game time for headsetOffFor real seconds
    // (--headset-off AT:FOR); < 0: never.
    float headsetOffAt = -1;
    float headsetOffFor = 0;
    // Development actions, "NAME@SECONDS" (checked by the command line).
    std::vector<std::string> debugActions;
};

// What a run was and what came of it: the report, --report-json and the balancing sweep read it.
struct PlayResult {
    // The run's settings as it resolved them.
    std::string level;  // "" for a scene that is not a level
    std::string scene;
    std::string pilot;
    float skill = 0;
    uint32_t seed = 0;
    std::string mode;     // normal or endless
    std::string content;  // the content root
    std::string store;    // the store file, or "(in memory)"
    float secondsBound = 0;

    std::string outcome;  // won, lost, timeout or quit
    int64_t frames = 0;
    double gameTime = 0;
    app::RunStatistics stats;
    std::optional<app::AutoPilotReport> autopilot;
    std::vector<std::string> errors;  // what went wrong, one line each, as printed
};

// What `serve` adds to a run: its own input source, real-time pacing and the view it streams. A
// run with hooks has no time bound and goes on after the level has ended, until BeforeFrame
// ends it (or Ctrl-C does).
class RunHooks {
  public:
    virtual ~RunHooks() = default;
    // Once the engine exists, before the scenes load; false fails the run (the reason on `err`).
    virtual bool Begin(platform::Engine& engine, std::ostream& err) = 0;
    // The run's input source, given the pilot's (nullptr when no pilot writes input).
    virtual platform::xr::InputSource* Input(platform::xr::InputSource* pilot) = 0;
    // Before each frame of the run (it may wait); false ends the run. `stopRequested` tells
    // whether Ctrl-C asked the run to stop.
    virtual bool BeforeFrame(platform::Engine& engine, bool (*stopRequested)()) = 0;
    virtual void AfterFrame(platform::Engine& engine) = 0;
    // False while a person plays instead of the pilot.
    virtual bool PilotPlays() const = 0;
};

// Runs one headless session and returns the exit code: 0 when it ended normally (and as
// expected), 1 when it failed, 2 on bad usage, 130 when it was interrupted. `summary`, when
// given, receives what the run was and what came of it.
int RunPlay(const PlayOptions& options, const std::vector<std::string>& args, std::ostream& out,
            std::ostream& err, PlayResult* summary = nullptr, RunHooks* hooks = nullptr);

// The options of a command line that only decide what is written where (the record's own path,
// --report-json, --quiet, --stats, --expect), taken out of `args` in their order; `args` keeps
// those that make the run.
std::vector<std::string> TakeOutputOptions(std::vector<std::string>& args);

// `args` is the whole command line (written to the run record).
void AddPlayCommand(CLI::App& root, int& exitCode, const std::vector<std::string>& args,
                    platform::ConsoleLogSink& console);
