// FlagCheckIsSoundPlaying: passes once the audio source found on its object or a parent before
// the first frame (the flag's voice cue) has stopped playing, while the game is not paused.
// A line held only by a mute (all audio paused while the game runs) counts as over, so a muted
// player can go on. No source: it passes, with a warning. Latches.
#pragma once

#include "platform/object/Object.h"
#include "tutorial/FlagCheck.h"

namespace platform {
class AudioSource;
}

class FlagCheckIsSoundPlaying : public FlagCheck {
  public:
    static void Reflect(platform::Registrar<FlagCheckIsSoundPlaying>& r);

    platform::Ref<platform::AudioSource> _Src;

    void Start() override;
    bool PerformCheck() override;
};
