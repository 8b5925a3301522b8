#include "tutorial/FlagCheckIsSoundPlaying.h"

#include "hub/PauseManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/Reflect.h"

void FlagCheckIsSoundPlaying::Reflect(platform::Registrar<FlagCheckIsSoundPlaying>& r) {
    r.Base<FlagCheck>();
}

void FlagCheckIsSoundPlaying::Start() {
    _Src = GetComponentInParent<platform::AudioSource>(true);
}

bool FlagCheckIsSoundPlaying::PerformCheck() {
    if (isCleared) return true;
    if (PauseManager::m_GameIsPaused) return false;
    const platform::AudioSource* src = _Src.Get();
    if (!src) return isCleared = PassMissing("audio source");
    // Over also when only the mute holds it: a muted line would never end.
    isCleared = PauseManager::VoiceLineOver(*src);
    return isCleared;
}
