// SimpleAudioPlayer: a named sound at its object's position. With m_HideOnAwake the object hides
// itself when created; with m_PlayAuto the sound plays whenever the object becomes active. Others
// (the hub's carousel) play it directly.
#pragma once

#include "platform/audio/SoundEffect.h"
#include "platform/object/Component.h"

class SimpleAudioPlayer : public platform::Component {
  public:
    static void Reflect(platform::Registrar<SimpleAudioPlayer>& r);
    platform::SoundEffect m_SoundToPlay;
    bool m_HideOnAwake = true;
    bool m_PlayAuto = true;

    void Awake() override;
    void OnEnable() override;
    void Play();
};
