// UIPlayers: the three level jingles, each a particle burst, an interface sound and a voice line:
// 0 level start, 1 level won, 2 gate lost.
#pragma once

#include <vector>

#include "core/Singleton.h"
#include "platform/audio/SoundEffect.h"
#include "platform/object/Object.h"

namespace platform {
class ParticleSystem;
}

class UIPlayers : public Singleton<UIPlayers> {
  public:
    static void Reflect(platform::Registrar<UIPlayers>& r);
    std::vector<platform::Ref<platform::ParticleSystem>> Systems;
    std::vector<platform::SoundEffect> m_SoundsUI;
    std::vector<platform::SoundEffect> m_SoundsVoice;
    // The rig's first frame is the application's, so the rig turns this off and the drop pod
    // plays the start jingle when it lands.
    bool ShouldPlayBegin = true;
    bool PlayVoice = true;

    void Start() override;

    void PlaySystem(int i);
    void PlayBegin() { PlaySystem(0); }
};
