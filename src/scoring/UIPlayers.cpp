/*
 * Plays a numbered jingle from three parallel lists, where one index picks the particles, the
 * interface sound and the voice line.
 */
#include "scoring/UIPlayers.h"

#include <string>

#include "core/GlobalAudio.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/render/ParticleSystem.h"
#include "platform/runtime/Log.h"

void UIPlayers::Reflect(platform::Registrar<UIPlayers>& r) {
    GATEHOLD_FIELDS(r, Systems, m_SoundsUI, m_SoundsVoice, ShouldPlayBegin, PlayVoice);
    r.Method("PlaySystem", &UIPlayers::PlaySystem);
    r.Method("PlayBegin", &UIPlayers::PlayBegin);
}

void UIPlayers::Start() {
    if (ShouldPlayBegin) Invoke(3.0f, [this] { PlayBegin(); });
}

void UIPlayers::PlaySystem(int i) {
    const auto n = static_cast<size_t>(i);
    // Checked before anything plays, so a jingle is not left half played for want of an entry; the
    // voice list counts when PlayVoice is on.
    if (i < 0 || n >= Systems.size() || n >= m_SoundsUI.size() ||
        (PlayVoice && n >= m_SoundsVoice.size())) {
        Debug::LogWarning("UIPlayers has no jingle " + std::to_string(i), this);
        return;
    }
    if (platform::ParticleSystem* ps = Systems[n].Get()) {
        // Switched on first, since an inactive object would not show its burst.
        ps->gameObject()->SetActive(true);
        ps->Play(true);
    }
    m_SoundsUI[n].Play();
    if (PlayVoice) GlobalAudio::PlayAsVoiceClip(m_SoundsVoice[n], 0);
}
