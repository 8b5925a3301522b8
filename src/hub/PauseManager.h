// PauseManager: the game's pause. So far it carries the flag the hand input reads: while the game
// is paused, the hands ignore their thumbsticks.
#pragma once

class PauseManager {
  public:
    static inline bool m_GameIsPaused = false;
    static void ResetStatics() { m_GameIsPaused = false; }
};
