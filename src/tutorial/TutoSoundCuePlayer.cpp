/*
 * Resolves a clip name to an index once, in Awake, and plays by that index later. A change of
 * SoundToPlay after Awake therefore has no effect, whereas a change of SoundID does.
 */
#include "tutorial/TutoSoundCuePlayer.h"

#include "platform/audio/AudioSource.h"
#include "platform/data/Reflect.h"
#include "platform/runtime/Log.h"
#include "tutorial/ClipsList.h"

void TutoSoundCuePlayer::Reflect(platform::Registrar<TutoSoundCuePlayer>& r) {
    GATEHOLD_FIELDS(r, SoundToPlay);
    r.Method("PlaySound", &TutoSoundCuePlayer::PlaySound);
}

void TutoSoundCuePlayer::Awake() {
    _Src = GetComponentInParent<platform::AudioSource>(true);
    m_Clips = GetComponentInParent<ClipsList>(true);
    SoundID = 0;
    if (!m_Clips) return;
    bool found = false;
    // The loop does not stop at a match: with the name at positions 0 and 3, SoundID ends as 3.
    for (size_t i = 0; i < m_Clips->Clips.size(); ++i)
        if (m_Clips->Clips[i].name() == SoundToPlay) {
            SoundID = static_cast<int32_t>(i);
            found = true;
        }
    if (!found && !m_Clips->Clips.empty())
        Debug::LogWarning(
            "No voice clip is named \"" + SoundToPlay + "\"; the cue plays the first clip", this);
}

void TutoSoundCuePlayer::PlaySound() {
    platform::AudioSource* src = _Src.Get();
    const ClipsList* clips = m_Clips.Get();
    // The range is checked at each call, which covers an empty list, where SoundID stays 0.
    if (!src || !clips || SoundID < 0 || static_cast<size_t>(SoundID) >= clips->Clips.size())
        return;
    src->clip = clips->Clips[static_cast<size_t>(SoundID)];
    src->Play();
}
