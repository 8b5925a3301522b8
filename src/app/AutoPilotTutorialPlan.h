// AutoPilotTutorialPlan: the autopilot in the tutorial. It reads the goal the tutorial's board
// shows, the way a new player reads it, and offers the target that goal asks for: the shooting
// tablet while the goal speaks of the tablet, the finish target while it speaks of the target.
// Everything else the tutorial asks (take the bow, build, buy a gun, start and fight the wave)
// is what the pilot does in any level. It looks only at what is shown: the goal text, and the
// tablet and the finish target when they are out.
#pragma once

#include <string>

#include "app/AutoPilotView.h"
#include "platform/object/Object.h"

class TutoPictos;
class Training;
class FinishTuto;

namespace app {

class AutoPilotTutorialPlan {
  public:
    // Words of the goal texts that name what to shoot.
    static constexpr const char* kTabletWord = "tablet";
    static constexpr const char* kFinishWord = "target";

    void Refresh();
    // A tutorial board is in the scene: the pilot follows the tutorial.
    bool present() const { return static_cast<bool>(m_Board); }
    // The goal as shown; empty when no tutorial board shows one.
    const std::string& goal() const { return m_Goal; }
    // What the goal asks to shoot, or nullptr.
    const PilotTarget* Target() const;

  private:
    platform::Ref<TutoPictos> m_Board;
    platform::Ref<Training> m_Tablet;
    platform::Ref<FinishTuto> m_Finish;
    std::string m_Goal;
    PilotTarget m_TabletTarget;
    PilotTarget m_FinishTarget;
    bool m_TabletShown = false;
    bool m_FinishShown = false;
};

}  // namespace app
