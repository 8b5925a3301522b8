// TutoSoundCuePlayer: a flag's voice line. When created it finds the audio source and the
// ClipsList on its object or a parent, and picks the clip named SoundToPlay (the last of that
// name; the first clip, with a warning, when none has it). PlaySound, started by the flag when it
// becomes active, plays that clip on the source; with no source, no clip list or an empty one it
// plays nothing.
#pragma once

#include <cstdint>
#include <string>

#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace platform {
class AudioSource;
}
class ClipsList;

class TutoSoundCuePlayer : public platform::Component {
  public:
    static void Reflect(platform::Registrar<TutoSoundCuePlayer>& r);

    std::string SoundToPlay;
    int32_t SoundID = 0;
    platform::Ref<platform::AudioSource> _Src;

    void Awake() override;
    void PlaySound();

  private:
    platform::Ref<ClipsList> m_Clips;
};
