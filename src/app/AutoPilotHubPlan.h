// AutoPilotHubPlan: what the autopilot does in the hub. It looks at the planet in front of the
// carousel and either launches it (presses GO) or turns the ring one step (presses RIGHT), with
// the right hand, one press at a time, waiting for the ring to stop and the endless switch's
// flap to settle before it looks again.
//
// It launches the first planet it meets that shows no lock, is not the tutorial, and that it has
// not won: neither in this run (it remembers the levels it won) nor before (their endless switch
// opens). When a full round finds nothing to launch it stays put. It presses only through the
// headset state: the hand goes above the button, down into it and back up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/AutoPilotHand.h"
#include "app/AutoPilotView.h"

namespace app {

class AutoPilotHubPlan {
  public:
    static constexpr const char* kTutorialLabel = "TUTORIAL";
    // How long the ring must stand still before the planet in front is judged (the endless flap
    // takes 0.75 s to open).
    static constexpr float kSettle = 1.0f;
    static constexpr float kHover = 0.12f;  // m above a button before pushing it
    static constexpr float kPushDepth = 0.02f;

    // One frame in the hub: moves `hand` (rig space) and answers whether it is pressing.
    void Step(const AutoPilotView& view, float now, float dt, AutoPilotHand& hand,
              const platform::Vector3& rest);
    // The level launched last has ended, won or lost.
    void NoteOutcome(bool won);

    // Nothing is left to launch.
    bool done() const { return m_Done; }
    const std::string& launched() const { return m_Launched; }
    const std::vector<std::string>& won() const { return m_Won; }

  private:
    enum class Phase : uint8_t { Watch, Approach, Push, Retreat };

    bool Launchable(const PilotHubView& hub) const;
    void Press(PilotHubView::Button button, float now);

    Phase m_Phase = Phase::Watch;
    PilotHubView::Button m_Button = PilotHubView::Go;
    float m_StillSince = -1;
    float m_PhaseSince = 0;
    int m_TurnsWithoutLaunch = 0;
    bool m_Done = false;
    bool m_PressedGo = false;  // GO was pressed and no switch has taken the player away yet
    std::string m_Launched;
    std::vector<std::string> m_Won;
    std::vector<std::string> m_Refused;  // planets whose GO did nothing (a lock not shown)
};

}  // namespace app
