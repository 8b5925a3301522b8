#include "hub/SimpleAudioPlayer.h"

#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"

GATEHOLD_REFLECT(SimpleAudioPlayer) {
    r.Field("m_SoundToPlay", &SimpleAudioPlayer::m_SoundToPlay);
    r.Field("m_HideOnAwake", &SimpleAudioPlayer::m_HideOnAwake);
    r.Field("m_PlayAuto", &SimpleAudioPlayer::m_PlayAuto);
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
