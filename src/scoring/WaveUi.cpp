/*
 * Fills two text boards from the wave director and the score manager by polling both in Update.
 * Each half compares the current value with a private copy of what it last wrote, and keeps its
 * text while its source is absent.
 */
#include "scoring/WaveUi.h"

#include <string>

#include "platform/data/Reflect.h"
#include "platform/math/Math.h"
#include "platform/render/Text.h"
#include "scoring/ScoringManager.h"

void WaveUi::Reflect(platform::Registrar<WaveUi>& r) {
    GATEHOLD_FIELDS(r, m_WaveTxt, m_ScoreTxt);
}

void WaveUi::Update() {
    WaveDirectorLink::WaveState wave;
    // Link to the wave director: the line stays as it is while the scene has none.
    if (platform::TextMesh* text = m_WaveTxt.Get(); text &&
                                                    WaveDirectorLink::Current().CurrentWave &&
                                                    WaveDirectorLink::Current().CurrentWave(wave)) {
        // The flag forces the first write, even when the wave equals the default m_ShownWave.
        const bool changed = !m_WaveShown || wave.currentWave != m_ShownWave.currentWave ||
                             wave.waveCount != m_ShownWave.waveCount ||
                             wave.endless != m_ShownWave.endless;
        if (changed) {
            // The wave index counts from 0: index 2 of 10 gives "WAVE 3/10", and "WAVE 3" in
            // endless mode.
            std::string line = "WAVE " + std::to_string(wave.currentWave + 1);
            if (!wave.endless) line += "/" + std::to_string(wave.waveCount);
            text->SetText(line);
            m_ShownWave = wave;
            m_WaveShown = true;
        }
    }
    if (platform::TextMesh* text = m_ScoreTxt.Get()) {
        if (const ScoringManager* s = ScoringManager::Instance()) {
            if (!m_ScoreShown || s->m_currentScore != m_ShownScore) {
                text->SetText(platform::format::General(s->m_currentScore) + " pts");
                m_ShownScore = s->m_currentScore;
                m_ScoreShown = true;
            }
        }
    }
}
