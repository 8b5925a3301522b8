// AudioSource: a component that plays one clip (a registry sound) from its object.
//
// Its fields are read live while it plays: volume, pitch, mute, loop and ignoreListenerPause
// apply from the next audio update. A source with spatialBlend > 0 sounds at its object's
// position (followed every update); at 0 it has no position. The clip's registry volume
// multiplies the source's volume; looping is the source's own setting, not the registry's.
//
// playOnAwake plays whenever the source becomes active and enabled; disabling or deactivating
// it stops it, and destroying it ends its instance. Play on a playing source restarts the clip.
// Pause holds the clip where it is (isPlaying() reads false) until UnPause; the listener's pause
// holds it too, but it still counts as playing then.
#pragma once

#include "platform/audio/SoundEffect.h"
#include "platform/audio/SoundHandle.h"
#include "platform/object/Component.h"

namespace platform {

class AudioSource : public Component {
  public:
    static void Reflect(Registrar<AudioSource>& r);
    SoundEffect clip;
    float volume = 1;  // 0..1
    float pitch = 1;
    bool mute = false;
    bool loop = false;
    bool playOnAwake = true;
    float spatialBlend = 0;  // 0: no position, 1: fully at the object
    bool ignoreListenerPause = false;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Play() { PlayDelayed(0); }
    void PlayDelayed(float delay);
    void Stop();
    void Pause();
    void UnPause();
    // Playing and not held by Pause (delayed and listener-paused clips count).
    bool isPlaying() const;
    // Seconds into the clip; 0 when stopped.
    float time() const;
    SoundHandle handle() const { return m_Handle; }

  private:
    SoundHandle m_Handle;
};

}  // namespace platform
