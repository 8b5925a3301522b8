/*
 * Checks the two text lines of the wave board, which WaveUi brings up to date as frames pass. The
 * wave line comes from the WaveDirectorLink hook, here a lambda fed by the fixture's static
 * fields, and the score line from the scoring manager. The tests set those sources, run a frame
 * and read the texts; a source that is absent must leave its line as it was.
 */
#include "ScoringWorld.h"
#include "scoring/WaveUi.h"

using namespace platform;

namespace {

class WaveUiTest : public gatehold::test::ScoringWorld {
  protected:
    static inline WaveDirectorLink::WaveState wave;
    static inline bool directorPresent = true;

    WaveUiTest() {
        // The fields are static, so values from the previous test would carry over without this
        // reset.
        wave = {};
        directorPresent = true;
        WaveDirectorLink::Current().CurrentWave = [](WaveDirectorLink::WaveState& s) {
            if (directorPresent) s = wave;
            return directorPresent;
        };
        GameObject* board = Create("Board");
        waveText = Create("Wave", board->transform())->AddComponent<TextMesh>();
        scoreText = Create("Score", board->transform())->AddComponent<TextMesh>();
        ui = board->AddComponent<WaveUi>();
        ui->m_WaveTxt = waveText;
        ui->m_ScoreTxt = scoreText;
    }
    WaveUi* ui = nullptr;
    TextMesh* waveText = nullptr;
    TextMesh* scoreText = nullptr;
};

TEST_F(WaveUiTest, TheWaveLineShowsTheTotalOnlyOutsideEndlessMode) {
    struct Case {
        WaveDirectorLink::WaveState state;
        const char* line;
    };
    // The state's first number counts from 0 and is shown plus one, without being capped by the
    // total: 7 of 3 reads 8/3.
    const Case cases[] = {{{0, 6, false}, "WAVE 1/6"},
                          {{1, 6, false}, "WAVE 2/6"},
                          {{7, 3, true}, "WAVE 8"},
                          {{7, 3, false}, "WAVE 8/3"}};
    for (const Case& c : cases) {
        wave = c.state;
        Frame();
        EXPECT_EQ(waveText->text, c.line);
    }
    directorPresent = false;
    Frame();
    EXPECT_EQ(waveText->text, "WAVE 8/3") << "no director: the line stays";
}

TEST_F(WaveUiTest, TheScoreLineFollowsTheScoringManager) {
    scoreText->SetText("idle");
    Frame();
    EXPECT_EQ(scoreText->text, "idle") << "no scoring manager: the line stays";
    MakeScoring();
    Frame();
    EXPECT_EQ(scoreText->text, "0 pts");
    ScoringManager::AddScorePoints(12.5f);
    Frame();
    EXPECT_EQ(scoreText->text, "12.5 pts");
}

TEST_F(WaveUiTest, EitherTextMayBeAbsent) {
    ui->m_WaveTxt = nullptr;
    MakeScoring();
    Frame();
    EXPECT_EQ(scoreText->text, "0 pts");
    ui->m_ScoreTxt = nullptr;
    ui->m_WaveTxt = waveText;
    // Goes further than a hook that answers false: there is nothing to call at all, and the frame
    // must still pass.
    WaveDirectorLink::Current().CurrentWave = nullptr;
    Frame();
    EXPECT_EQ(waveText->text, "");
}

}  // namespace
