#include "tutorial/FlagCheckIsSoundPlaying.h"

#include "hub/PauseManager.h"
#include "platform/audio/AudioListener.h"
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
    platform::AudioSource* src = _Src.Get();
    if (!src) return isCleared = PassMissing("audio source");
    // The game runs, yet every sound is held: that is the mute, and the line would never end.
    const bool muted = platform::AudioListener::pause();
    if (!src->isPlaying() || muted) isCleared = true;
    return isCleared;
}
