// AutoPilot: the player simulator. It looks at the running scene the way a player sees it and
// plays only through the headset state it writes each frame: head and hand poses, buttons, axes.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/xr/InputSource.h"

namespace app {

struct AutoPilotOptions {
    float skill = 0.8f;  // 0..1: aim error and reaction time shrink as it grows
    uint64_t seed = 1;   // the pilot's own generator, apart from the game's
    // The player takes the headset off at this game time (< 0: never) and puts it back on
    // `headsetOffFor` seconds later, in real time (the game pauses meanwhile).
    float headsetOffAt = -1;
    float headsetOffFor = 0;
    // Restart a level once from the settings menu (a campaign run).
    bool restartOnce = false;
    bool teleports = false;  // take each level's teleport points in turn, one a calm spell
};

// Figures the pilot keeps about its own play, for the run report.
struct AutoPilotReport {
    int shots = 0;  // arrows
    int starterShots = 0;
    int soulShots = 0;
    int purchases = 0;       // menu entries confirmed at build points
    int settingsClicks = 0;  // settings menu buttons clicked with the laser
    int gunsBought = 0;
    int gunShots = 0;  // rounds fired
    int bowKills = 0;  // enemies that died after the weapon's shot at them
    int gunKills = 0;
    int explosivesSetOff = 0;  // boxes and cones shot at that went off
    int teleports = 0;         // teleport points confirmed
};

class AutoPilot : public platform::xr::InputSource {
  public:
    virtual const AutoPilotReport& Report() const = 0;
};

std::unique_ptr<AutoPilot> MakeAutoPilot(const AutoPilotOptions& options);

}  // namespace app
