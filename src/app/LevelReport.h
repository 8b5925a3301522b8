// LevelReport: the part of `gatehold play`'s report that tells how a level went, printed from the
// run's statistics (RunStatistics): one line per wave begun, the outcome, the shooting figures,
// the kills by weapon, what the level's end saved, and the autopilot's own counts.
//
//   wave 1 at 16.49 s for 27.76 s: spawned 6, killed 6 (player 6), reached the gate 0,
//     gate 20/20, score +60 = 60, money +80 -0 = 80
//     leaks: west 2, east 1                      (only when some enemy reached the gate)
//   outcome won at 153.60 s, score 2467.5
//     projectiles launched 178, hits on enemies 141, precision 79.21%, souls shot 29
//     kills: Projectile 137, ExplosiveArrow 4 (player); gate 0
//     towers: built 4, evolved 4, upgraded 1, money spent 1230, kills 26
//     saved: new high score, rank 1; unlocked new_era; endless unlocked
//     autopilot: 168 bow releases, 6 at the wave starter, 37 at souls, 9 purchases
//
// (each wave is one line; it is broken here to fit).
#pragma once

#include <ostream>
#include <string>

namespace app {

struct AutoPilotReport;
struct RunStatistics;

// `outcome` is the run's: "won", "lost", "timeout" or "quit". `pilot` may be null.
void PrintLevelReport(std::ostream& out, const RunStatistics& stats, const char* outcome,
                      const AutoPilotReport* pilot);

// What a store key the level's end turned means for a player: "unlocked new_era" for the lock
// key "Locked_new_era" turned false, "endless unlocked" for "<level>_EndlessUnlocked" turned true;
// otherwise the key and its new value.
std::string DescribeSavedFlag(const std::string& key, bool value);

}  // namespace app
