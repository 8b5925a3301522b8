// `gatehold serve`: the game in real time (or a run record replayed) for the browser viewer.
//
// Live, it is `play` with the viewer's hooks: frames paced by the wall clock (times --speed),
// the view captured every other frame and published to the pages, the pages' headset input
// applied at the input step (a page takes over from the pilot with its first input), and a
// watcher's pause, step and speed. The simulation is the one `play` runs: same content, seed
// and input give the same run. It runs until stopped: Ctrl-C (or SIGTERM) ends the run
// normally, which saves the store, and exits 0.
//
// With --replay FILE it serves the same page over a run record instead: play, pause, speed,
// step and seek, with the record's marks for the timeline.
#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
}
namespace platform {
class ConsoleLogSink;
}

struct ServeOptions {
    std::string level;
    std::string scene;
    std::string pilot = "auto";
    float skill = 0.8f;
    uint32_t seed = 1;
    std::string content;
    std::string dataDir;
    std::string host = "127.0.0.1";
    int port = 8072;
    std::string replay;
    std::string tlsCert, tlsKey;
    float speed = 1;
    bool stats = false;
};

void AddServeCommand(CLI::App& root, int& exitCode, const std::vector<std::string>& args,
                     platform::ConsoleLogSink& console);
