// GlobalAudio: voice lines that never talk over each other. A line blocks every other from the
// moment it is requested (its delay included) until it has finished; requests in between are
// dropped, not queued.
#pragma once

#include "platform/audio/SoundEffect.h"

class GlobalAudio {
  public:
    GlobalAudio() = delete;

    static inline bool m_IsPlayingVoiceClip = false;
    // As a new engine starts it.
    static void ResetStatics();

    static void PlayAsVoiceClip(const platform::SoundEffect& _sfx, float _delay);
};
