/*
 * Plays one sound effect where its object stands at the moment of the call, whether the request
 * comes from outside or from the object being enabled.
 */
#include "hub/SimpleAudioPlayer.h"

#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"

void SimpleAudioPlayer::Reflect(platform::Registrar<SimpleAudioPlayer>& r) {
    GATEHOLD_FIELDS(r, m_SoundToPlay, m_HideOnAwake, m_PlayAuto);
    r.Method("Play", &SimpleAudioPlayer::Play);
}

void SimpleAudioPlayer::Awake() {
    if (m_HideOnAwake) gameObject()->SetActive(false);
}

void SimpleAudioPlayer::OnEnable() {
    if (m_PlayAuto) Play();
}

void SimpleAudioPlayer::Play() {
    m_SoundToPlay.PlayAt(transform()->position(), 0, 1, 1);
}
