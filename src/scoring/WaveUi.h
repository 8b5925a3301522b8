// WaveUi: a board in the level showing the wave line and the score line, kept up to date every
// frame. A line is rewritten only when what it shows changed.
#pragma once

#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "scoring/ScoringLinks.h"

namespace platform {
class TextMesh;
}

class WaveUi : public platform::Component {
  public:
    static void Reflect(platform::Registrar<WaveUi>& r);
    platform::Ref<platform::TextMesh> m_WaveTxt;
    platform::Ref<platform::TextMesh> m_ScoreTxt;

    void Update() override;

  private:
    bool m_WaveShown = false;
    WaveDirectorLink::WaveState m_ShownWave;
    bool m_ScoreShown = false;
    float m_ShownScore = 0;
};
