/*
 * Plays a component's clip as an instance in the AudioSystem, tracked by m_Handle. PlayDelayed
 * ends the previous instance, looks the clip up by name and hands over the source itself, from
 * which the system copies volume, pitch, loop and pause policy at each update. The other calls
 * find the instance through the handle and do nothing once it has finished.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/data/Reflect.h"
#include "platform/object/Transform.h"

namespace platform {

void AudioSource::Reflect(Registrar<AudioSource>& r) {
    GATEHOLD_FIELDS(r, clip, volume, pitch, mute, loop, playOnAwake, spatialBlend,
                    ignoreListenerPause);
    r.Method("Play", &AudioSource::Play);
    r.Method("Stop", &AudioSource::Stop);
    r.Method("Pause", &AudioSource::Pause);
    r.Method("UnPause", &AudioSource::UnPause);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

void AudioSource::PlayDelayed(float delay) {
    // An inactive or disabled source is silent, as its OnEnable will decide.
    if (!isActiveAndEnabled()) return;
    AudioSystem& audio = AudioSystem::Get();
    audio.Stop(m_Handle);
    m_Handle = {};
    // The previous sound has already ended here, so an unset or unknown clip leaves the handle
    // empty.
    if (!clip.IsSet()) return;
    const uint32_t index = audio.registry().IndexOf(clip.name());
    if (index == SoundRegistry::kNone) {
        audio.WarnUnknown(clip.name());
        return;
    }
    AudioSystem::PlayRequest request;
    request.sound = index;
    request.delay = delay;
    request.source = this;  // volume, pitch, loop and pause policy are read from the source
    m_Handle = audio.Play(request);
}

void AudioSource::Stop() {
    // Current() keeps a disable or destroy from creating the audio service just to stop nothing.
    if (AudioSystem* audio = AudioSystem::Current()) audio->Stop(m_Handle);
    m_Handle = {};
}

void AudioSource::Pause() {
    // Run skips held instances, so both the remaining delay and the position stand still.
    if (AudioSystem* audio = AudioSystem::Current())
        if (SoundInstance* in = audio->Find(m_Handle)) in->held = true;
}

void AudioSource::UnPause() {
    if (AudioSystem* audio = AudioSystem::Current())
        if (SoundInstance* in = audio->Find(m_Handle)) in->held = false;
}

bool AudioSource::isPlaying() const {
    const AudioSystem* audio = AudioSystem::Current();
    const SoundInstance* in = audio ? audio->Find(m_Handle) : nullptr;
    return in && !in->held;
}

float AudioSource::time() const {
    return m_Handle.time();
}

}  // namespace platform
