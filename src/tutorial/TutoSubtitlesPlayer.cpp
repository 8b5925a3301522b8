/*
 * Plays a list of timed texts as one coroutine, whose handle in m_Running lets a restart stop the
 * earlier run.
 */
#include "tutorial/TutoSubtitlesPlayer.h"

#include "platform/data/Reflect.h"
#include "tutorial/TutorialHelper.h"

using namespace platform;

void Subtitle::Reflect(platform::Registrar<Subtitle>& r) {
    GATEHOLD_FIELDS(r, m_Delay, m_Text);
}

void TutoSubtitlesPlayer::Reflect(platform::Registrar<TutoSubtitlesPlayer>& r) {
    GATEHOLD_FIELDS(r, m_Helper, m_Subtitles);
    r.Method("StartdisplayingSubs", &TutoSubtitlesPlayer::StartdisplayingSubs);
}

void TutoSubtitlesPlayer::StartdisplayingSubs() {
    StopCoroutine(m_Running);
    m_Running = StartCoroutine(Display());
}

Routine TutoSubtitlesPlayer::Display() {
    float elapsed = 0;
    for (size_t i = 0; i < m_Subtitles.size(); ++i) {
        // Waits only for the difference from the previous offset: delays of 2, 5 and 9 give waits
        // of 2, 3 and 4 seconds. Entries are shown in list order, not sorted by delay.
        co_await WaitForSeconds(m_Subtitles[i].m_Delay - elapsed);
        elapsed = m_Subtitles[i].m_Delay;
        if (TutorialHelper* helper = m_Helper.Get()) helper->DisplaySubtitle(m_Subtitles[i].m_Text);
    }
}
