/*
 * Forwards the listener's static calls to the current engine's AudioSystem: reads go through
 * Current() and never create the service, while writes may create it through Get() but do nothing
 * without an engine.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"

namespace platform {

float AudioListener::volume() {
    const AudioSystem* audio = AudioSystem::Current();
    return audio ? audio->masterVolume() : 1.0f;
}

void AudioListener::SetVolume(float volume) {
    if (Engine::TryCurrent()) AudioSystem::Get().SetMasterVolume(volume);
}

bool AudioListener::pause() {
    const AudioSystem* audio = AudioSystem::Current();
    return audio && audio->paused();
}

void AudioListener::SetPause(bool paused) {
    if (Engine::TryCurrent()) AudioSystem::Get().SetPaused(paused);
}

}  // namespace platform
