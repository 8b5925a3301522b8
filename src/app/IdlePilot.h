// IdlePilot: a player who only starts each wave and never fights. Whenever the level's wave
// starter is armed and no wave is started or running, it hits the starter through its damage
// entry, as an arrow would, after a short reaction time. Enemies then walk to the gate
// unopposed, which makes it the pilot of defeat runs and of wave-timing checks.
//
// It runs between frames (the program calls Step after each Engine::Frame) and reads game time
// only, so its runs are as deterministic as the game's.
#pragma once

namespace app {

class IdlePilot {
  public:
    // A player takes a moment to see that the starter is back before shooting it.
    static constexpr float kReactionSeconds = 1.5f;

    // `now` is the game time of the frame that just ran.
    void Step(float now);

    int starterHits() const { return m_Hits; }

  private:
    float m_ArmedSince = -1;  // < 0: the starter is not armed (or not seen armed yet)
    int m_Hits = 0;
};

}  // namespace app
