#include "core/GlobalAudio.h"

#include "platform/audio/SoundHandle.h"
#include "platform/math/Math.h"
#include "platform/runtime/Log.h"

void GlobalAudio::PlayAsVoiceClip(const platform::SoundEffect& _sfx, float _delay) {
    if (m_IsPlayingVoiceClip) return;
    // A line that cannot play must not hold the flag: nothing would ever clear it.
    if (!_sfx.IsValid()) return;
    platform::SoundHandle handle = _sfx.PlayDelayed(_delay);
    // The finished notification also comes when the line is stopped or its owner goes away, so
    // a lost line never silences every later one.
    if (!handle.OnFinished([] {
            m_IsPlayingVoiceClip = false;
            Debug::Log(std::string("End Of voice Feedback  : ") +
                       (m_IsPlayingVoiceClip ? "True" : "False"));
        }))
        return;
    m_IsPlayingVoiceClip = true;
}

void GlobalAudio::ResetStatics() {
    m_IsPlayingVoiceClip = false;
}
