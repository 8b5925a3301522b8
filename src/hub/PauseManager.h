// PauseManager: the game's pause, one in the base scene. Pausing stands time still (time scale
// 0), pauses all audio and stops the navigation agent of every live enemy; resuming undoes it.
// Both are guarded on the time scale being exactly 1 (pause) or not (resume), so a second call
// does nothing. While enabled it listens to the headset: taking it off or losing input focus
// opens the settings menu when one exists and is closed, which pauses the game.
//
// m_GameIsPaused is read by the hands (they ignore their sticks while paused), the tutorial's
// voice checks and the overlay switch; it is cleared when a manager is created or destroyed, so
// a pause never outlives the engine that made it.
#pragma once

#include <array>

#include "core/Singleton.h"

namespace platform {
class AudioSource;
}

class PauseManager : public Singleton<PauseManager> {
  public:
    static void Reflect(platform::Registrar<PauseManager>& r);
    static inline bool m_GameIsPaused = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void SetPause(bool _pause);

    // Whether a voice line is over for whoever waits on it: never while the game is paused;
    // otherwise when it no longer plays, or when only the mute holds it (every sound paused
    // while the game runs), since a muted line would never end.
    static bool VoiceLineOver(const platform::AudioSource& line);

  private:
    void OnHeadsetLost();
    std::array<int, 2> m_Listeners{-1, -1};
};
