// AudioListener: the listener's master volume and global pause, as the game addresses them.
//
// Both live on the current engine's AudioSystem (reads give 1 / false without an engine).
// The master volume (0..1) multiplies every sound's audible volume; pausing holds every sound
// that does not ignore the pause (see AudioSystem.h).
#pragma once

namespace platform {

class AudioListener {
  public:
    static float volume();
    static void SetVolume(float volume);
    static bool pause();
    static void SetPause(bool paused);
};

}  // namespace platform
